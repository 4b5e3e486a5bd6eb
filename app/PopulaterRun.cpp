#include "PopulaterRun.h"

#include <QApplication>

#include <utility>

#include "cNodePopulater.h"

PopulaterRun::PopulaterRun(QWidget* window, QWidget* exitButton) : window_(window), exitButton_(exitButton) {}

PopulaterRun::~PopulaterRun() { Halt(); }

void PopulaterRun::Halt() {
  if (!active_) {
    return;
  }
  Stop();
  if (thread_.joinable()) {
    thread_.join();  // its queued call finds the work over and does nothing
  }
  QApplication::restoreOverrideCursor();
  guard_.reset();
  working_ = nullptr;
  active_ = false;
  done_ = Done();
}

void PopulaterRun::Start(cNodePopulater* populater, std::function<void()> work, Done done) {
  active_ = true;
  stopAsked_ = false;
  working_ = populater;
  done_ = std::move(done);
  populater->ClearStop();
  guard_ = std::make_unique<ScanInputGuard>(window_, [this] { Stop(); });
  guard_->LetClicksThrough(exitButton_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Queued: a request that came with the picker closing (a close, Escape) is taken first,
  // and then nothing is read at all.
  QMetaObject::invokeMethod(
      this,
      [this, work = std::move(work)]() mutable {
        if (!active_) {
          return;  // halted
        }
        if (stopAsked_) {
          Finish(nullptr);
          return;
        }
        thread_ = std::thread([this, work = std::move(work)] {
          std::exception_ptr error;
          try {
            work();
          } catch (...) {
            error = std::current_exception();  // raised again on the window's thread, shown there
          }
          QMetaObject::invokeMethod(this, [this, error] { Finish(error); }, Qt::QueuedConnection);
        });
      },
      Qt::QueuedConnection);
}

void PopulaterRun::Finish(std::exception_ptr error) {
  if (!active_) {
    return;  // halted
  }
  if (thread_.joinable()) {
    thread_.join();  // it has nothing left to do but end
  }
  QApplication::restoreOverrideCursor();
  guard_.reset();
  working_ = nullptr;
  active_ = false;
  // `done` may start the next piece of work, which sets its own.
  const Done done = std::exchange(done_, Done());
  done(error);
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
