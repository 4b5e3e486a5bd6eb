#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QEvent;

// While it lives, the picker given is the one window of the program that takes input, as a
// modal window is, and no key typed is lost. A modal window would drop the keys that reach
// the window below it, and they do reach it: the window manager (or compositor) gives the
// picker the keyboard some milliseconds after it shows, and every key typed at once after
// the click, Space or Enter that opened it goes to the main window until then. Here those
// keys go on to the picker's focused field (or to a message box the picker shows), in the
// order typed; pointer input, shortcuts and close requests meant for the other windows are
// dropped, and a press on them brings the picker to the front. Popups (the picker's
// completion list, its "Look in" list) and tooltips take their input as usual.
class PickerInputRelay : public QObject {
 public:
  explicit PickerInputRelay(QWidget* picker);
  ~PickerInputRelay() override;
  PickerInputRelay(const PickerInputRelay&) = delete;
  PickerInputRelay& operator=(const PickerInputRelay&) = delete;

  // Whether `object` is the picker, a widget inside it or a window it owns (its message box).
  bool Inside(const QObject* object) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The widget that takes the keys: the focused widget of the picker or of its message box.
  QWidget* KeyTarget() const;

  QPointer<QWidget> picker_;
};
