#include "WindowAccessible.h"

#include <QLabel>

#include "AccessibleFactory.h"
#include "ActiveWindowRepair.h"
#include "FocusChildReport.h"
#include "Rizuroz_m.h"

WindowAccessible::WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

void WindowAccessible::Install() {
  AccessibleFactory::Install<WindowAccessible, Rizuroz_m>();
  // A screen reader follows the active window: it must be the one with the keyboard.
  ActiveWindowRepair::Install();
  // And it reads the item a view starts from as the view takes the focus.
  FocusChildReport::Install();
}

QList<QWidget*> WindowAccessible::Shown() const {
  QList<QWidget*> shown;
  for (QObject* object : widget()->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    // A hidden control (the legend list under the breakdown list, an announcer between
    // its texts) is not there for the user.
    if (child == nullptr || child->isWindow() || child->isHidden()) {
      continue;
    }
    const auto* label = qobject_cast<QLabel*>(child);
    if (label != nullptr && label->text().isEmpty() && label->accessibleName().isEmpty()) {
      continue;  // shows nothing, so says nothing
    }
    shown.append(child);
  }
  return shown;
}

int WindowAccessible::childCount() const { return static_cast<int>(Shown().size()); }

QAccessibleInterface* WindowAccessible::child(int index) const {
  const QList<QWidget*> shown = Shown();
  return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr || !child->object() || !child->object()->isWidgetType()) {
    return -1;
  }
  // A widget the filter left out gives -1 as well, since indexOf does not find it.
  return static_cast<int>(Shown().indexOf(static_cast<QWidget*>(child->object())));
}
