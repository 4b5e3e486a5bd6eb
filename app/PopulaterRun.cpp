#include "PopulaterRun.h"

#include <QApplication>

#include <exception>
#include <utility>

#include "cNodePopulater.h"

PopulaterRun::PopulaterRun(QWidget* exitButton, std::function<void()> onExitClick)
    : exitButton_(exitButton), onExitClick_(std::move(onExitClick)) {}

PopulaterRun::~PopulaterRun() = default;

bool PopulaterRun::Run(cNodePopulater* populater, const std::function<void()>& work) {
  const bool outermost = depth_ == 0;
  if (outermost) {
    stopAsked_ = false;
    working_ = populater;
    guard_ = std::make_unique<ScanInputGuard>([this] { Stop(); });
    guard_->LetClicksThrough(exitButton_, onExitClick_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ++depth_;
  try {
    work();
  } catch (const std::exception&) {
    // An error from the scan or the tree (out of memory, a tree widget refusing a node)
    // must not end the program from inside an event handler.
  }
  --depth_;
  if (!outermost) {
    return false;
  }
  QApplication::restoreOverrideCursor();
  guard_.reset();
  working_ = nullptr;
  return true;
}

void PopulaterRun::Stop() {
  stopAsked_ = true;
  if (working_ != nullptr) {
    working_->RequestStop();
  }
}

void PopulaterRun::EndWhenDone() {
  endPending_ = true;
  Stop();
}

bool PopulaterRun::TakeEnd() { return std::exchange(endPending_, false); }
