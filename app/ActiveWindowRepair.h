#pragma once

#include <QObject>

class QWindow;

// Keeps the application's active window in step with the window that has the keyboard.
// Qt 6.4 can leave no window active when a dialog closes while a popup of its own is still
// open (the picker's file-name completer, shown while a path is typed): the desktop gives
// the keyboard to the main window, but the window hears no activation, reports no "active"
// state and sends no window:activate, so a screen reader that follows the active window
// (Orca) falls silent. Each change of the focused window is checked once the event that
// made it is done, and the window with the keyboard is made active where Qt did not.
class ActiveWindowRepair final : public QObject {
 public:
  // Starts the checks for the whole program; once.
  static void Install();
  // Makes the top-level widget of the focused window the active window where it is not;
  // nothing while a popup is open (it holds the keyboard on purpose).
  static void Check();

 private:
  explicit ActiveWindowRepair(QObject* parent);
  void FocusWindowChanged(QWindow* window);
};
