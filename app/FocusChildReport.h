#pragma once

#include <QObject>

class QWidget;

// When a list or tree takes the keyboard focus, its current item is reported focused to
// assistive technology once the toolkit's report of the view itself is out: Qt reports the
// item first (as the view picks it on taking the focus) and then the view, so a screen
// reader announced the bare view ("tree") and never the item the arrow keys start from.
// A tree's focused node also says when it opens or closes.
class FocusChildReport final : public QObject {
 public:
  // Starts the reports for the whole program; once.
  static void Install();
  // Reports the current item of `view` (an item view with the focus) focused.
  static void Report(QWidget* view);

 private:
  explicit FocusChildReport(QObject* parent);
  // The focused node of a tree that opens or closes is announced with its new state: Qt
  // 6.4's bridge passes no "expanded" state change on, so a screen reader said nothing.
  static void WatchExpansion(QWidget* view);
  static constexpr const char* kWatched = "rizurozExpansionReported";
};
