#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// While it lives, no user input reaches any widget of the program, with one exception: an
// Escape press, which calls `onEscape` (whichever widget has the focus). The window's repaints
// and a request to close still get through. Lets the populater's long work process events
// without letting anything re-enter the window.
class ScanInputGuard : public QObject {
 public:
  explicit ScanInputGuard(std::function<void()> onEscape);
  ~ScanInputGuard() override;
  ScanInputGuard(const ScanInputGuard&) = delete;
  ScanInputGuard& operator=(const ScanInputGuard&) = delete;

  static bool IsUserInput(QEvent::Type type);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> onEscape_;
};
