#pragma once

#include <QObject>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "ScanInputGuard.h"

class cNodePopulater;

// The populater's long work (a folder's scan, the measurement of folders made after it) on
// a thread of its own, one piece at a time, while the window stays in its own event loop.
// Meanwhile the window is busy: the busy cursor shows and, of the user's input, only Escape
// (which stops the work) and a click on the exit button act; painting and a request to
// close go on. What the work did comes back to the window's thread by a queued call.
class PopulaterRun : public QObject {
 public:
  // Called on the window's thread once the work has returned, with what it raised (null
  // when nothing).
  using Done = std::function<void(std::exception_ptr error)>;

  PopulaterRun(QWidget* window, QWidget* exitButton);
  PopulaterRun(const PopulaterRun&) = delete;
  PopulaterRun& operator=(const PopulaterRun&) = delete;
  ~PopulaterRun() override;
  // Stops the work under way and waits for its thread; its `done` is not called.
  void Halt();

  bool Active() const { return active_; }
  bool StopAsked() const { return stopAsked_; }
  // Runs `work` on the work thread with `populater` working (a stop asks it to stop), then
  // `done`. The window is busy from now until `done` has returned. Not while Active.
  void Start(cNodePopulater* populater, std::function<void()> work, Done done);
  // Asks the work under way to stop.
  void Stop();
  // The program is to end once the work has returned; the work stops.
  void EndWhenDone();
  // Whether EndWhenDone was asked for, clearing it.
  bool TakeEnd();

 private:
  void Finish(std::exception_ptr error);

  QWidget* window_;
  QWidget* exitButton_;
  bool active_ = false;
  cNodePopulater* working_ = nullptr;
  bool stopAsked_ = false;
  bool endPending_ = false;
  Done done_;
  std::thread thread_;
  std::unique_ptr<ScanInputGuard> guard_;
};
