#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// While it lives, no user input reaches any widget of the program, with two exceptions: an
// Escape press, which calls `onEscape` (whichever widget has the focus), and a left click on
// the button given to LetClicksThrough, which calls its action. The window's repaints and a
// request to close still get through. Lets the populater's long work process events without
// letting anything re-enter the window.
class ScanInputGuard : public QObject {
 public:
  explicit ScanInputGuard(std::function<void()> onEscape);
  ~ScanInputGuard() override;
  ScanInputGuard(const ScanInputGuard&) = delete;
  ScanInputGuard& operator=(const ScanInputGuard&) = delete;

  static bool IsUserInput(QEvent::Type type);
  // A left press and release over `button` (or its caption) call `onClick`; neither event
  // reaches the button.
  void LetClicksThrough(QWidget* button, std::function<void()> onClick);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ClickOnButton(QEvent* event);

  std::function<void()> onEscape_;
  QWidget* button_ = nullptr;
  std::function<void()> onClick_;
  bool pressedOnButton_ = false;
};
