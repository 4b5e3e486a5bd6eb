#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// While it lives, no user input reaches `window` or anything inside it, with two exceptions:
// an Escape press, which calls `onEscape` (whichever of its widgets has the focus), and a
// left press and release on the button given to LetClicksThrough, which reach the button,
// so that it clicks as it always does. Painting and a request to close go on. It watches the
// window and the objects inside it only: another window of the program (a message box)
// takes its input as usual.
class ScanInputGuard : public QObject {
 public:
  ScanInputGuard(QWidget* window, std::function<void()> onEscape);
  ~ScanInputGuard() override;
  ScanInputGuard(const ScanInputGuard&) = delete;
  ScanInputGuard& operator=(const ScanInputGuard&) = delete;

  static bool IsUserInput(QEvent::Type type);
  // The mouse reaches `button` (a child of the window) as usual; a release clicks only
  // after a press on it.
  void LetClicksThrough(QWidget* button) { button_ = button; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ForButton(QObject* watched, QEvent* event);

  std::vector<QPointer<QObject>> watched_;
  std::function<void()> onEscape_;
  QWidget* button_ = nullptr;
  bool pressedOnButton_ = false;
};
