#pragma once

#include <QAccessibleWidget>

// What a screen reader learns of the main window: a frame named by its title, whose children
// are the controls a user can see: hidden ones and an empty label are left out. It is kept
// the active window while it has the keyboard (ActiveWindowRepair).
class WindowAccessible final : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window);

  // Makes the main window answer with this interface.
  static void Install();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  QList<QWidget*> Shown() const;
};
