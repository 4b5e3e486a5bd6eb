#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "ScanInputGuard.h"

class cNodePopulater;

// The populater's work under way, for the window: how deep its runs nest, which populater
// works, whether a stop was asked, whether the program is to end once the work has
// returned, and the input guard that keeps the user's input out meanwhile. While the work
// runs, the busy cursor shows and of the user's input only Escape (which stops the work) and
// a click on the exit button (which ends the program, as a request to close does) act.
class PopulaterRun {
 public:
  PopulaterRun(QWidget* exitButton, std::function<void()> onExitClick);
  PopulaterRun(const PopulaterRun&) = delete;
  PopulaterRun& operator=(const PopulaterRun&) = delete;
  ~PopulaterRun();

  bool Active() const { return depth_ > 0; }
  bool StopAsked() const { return stopAsked_; }
  cNodePopulater* Working() const { return working_; }
  // The populater whose work runs: a new folder's one during its scan.
  void SetWorking(cNodePopulater* populater) { working_ = populater; }
  // Runs `work` with `populater` working; runs nest. Returns true at the end of the
  // outermost run. An error of `work` is dropped: what was built up to it stays.
  bool Run(cNodePopulater* populater, const std::function<void()>& work);
  // Asks the work under way to stop.
  void Stop();
  // The program is to end once the work has returned; the work stops.
  void EndWhenDone();
  // Whether EndWhenDone was asked for, clearing it.
  bool TakeEnd();

 private:
  QWidget* exitButton_;
  std::function<void()> onExitClick_;
  int depth_ = 0;
  cNodePopulater* working_ = nullptr;
  bool stopAsked_ = false;
  bool endPending_ = false;
  std::unique_ptr<ScanInputGuard> guard_;
};
