#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

class Command;

// What a screen reader learns of a Command: a push button named by its accessible name (its
// caption when none is set) in the form a voice reads (half-width kana made full-width),
// disabled while Enabled is false, pressed by its press action as a click would press it.
class CommandAccessible : public QAccessibleWidget {
 public:
  explicit CommandAccessible(Command* button);

  // Makes every Command answer with this interface; called by each new Command.
  static void Install();

  // The caption is the button's name, not a child of its own.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  Command* button() const;
};
