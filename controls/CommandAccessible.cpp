#include "CommandAccessible.h"

#include "AccessibleFactory.h"
#include "Command.h"
#include "DisplayText.h"

CommandAccessible::CommandAccessible(Command* button) : QAccessibleWidget(button, QAccessible::Button) {}

void CommandAccessible::Install() { AccessibleFactory::Install<CommandAccessible, Command>(); }

// The cast holds because the constructor accepts nothing but a Command.
Command* CommandAccessible::button() const { return static_cast<Command*>(widget()); }

QString CommandAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) {
    // Heard, not seen: the caption "ﾌｫﾙﾀﾞ" is spoken from its full-width form, which
    // voices read as a word rather than letter by letter.
    const QString name = widget()->accessibleName();
    return DisplayText::Spoken(name.isEmpty() ? button()->Caption() : name);
  }
  if (t == QAccessible::Description) {
    return DisplayText::Spoken(QAccessibleWidget::text(t));
  }
  return QAccessibleWidget::text(t);
}

// Reads the field bEnabled rather than calling Enabled(), which repaints the face and switches the
// button on at its first call, so a mere query would change it.
QAccessible::State CommandAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  // The widget stays enabled while the button is off: its own flag tells.
  if (button()->bEnabled == Command::kFalse) {
    state.disabled = true;
    state.focusable = false;
  }
  return state;
}

QStringList CommandAccessible::actionNames() const {
  return button()->bEnabled == Command::kFalse ? QStringList() : QStringList(pressAction());
}

void CommandAccessible::doAction(const QString& actionName) {
  if (actionName == pressAction()) {
    button()->PressFromAssistant();
  }
}
