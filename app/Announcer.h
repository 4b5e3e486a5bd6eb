#pragma once

#include <QString>
#include <QWidget>

// What the window says to a screen reader without moving the focus: an empty, zero-sized
// child that assistive technology sees as a notification named by the text, shown anew for
// each text (a screen reader such as Orca speaks a notification as it shows). It draws
// nothing and takes no input.
class Announcer final : public QWidget {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* window);

  // Says `text` through the window's announcer (made at its first use), once the events
  // now being handled are done, so that it follows what they report (a new focus).
  static void Say(QWidget* window, const QString& text);

  QString Text() const { return text_; }

 private:
  void Show(const QString& text);

  QString text_;
};
