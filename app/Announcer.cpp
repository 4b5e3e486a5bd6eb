/*
 * Say finds or creates the announcer child of a window and queues Show on the event loop. Show
 * stores the text and makes the widget visible again, and the accessible interface reads the
 * stored text back as the widget's name.
 */
#include "Announcer.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>

#include "AccessibleFactory.h"

namespace {
class AnnouncerAccessible final : public QAccessibleWidget {
 public:
  explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? static_cast<Announcer*>(widget())->Text() : QString();
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = false;
    return state;
  }
};
}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
  AccessibleFactory::Install<AnnouncerAccessible, Announcer>();
  setObjectName(QStringLiteral("announcer"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
  hide();
}

void Announcer::Say(QWidget* window, const QString& text) {
  if (window == nullptr || text.isEmpty()) {
    return;
  }
  // Direct children only, so an announcer belonging to a widget nested deeper is not taken for
  // this window's own.
  auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
  if (announcer == nullptr) {
    announcer = new Announcer(window);
  }
  const QPointer<Announcer> alive(announcer);
  QTimer::singleShot(0, announcer, [alive, text] {
    if (alive) {
      alive->Show(text);
    }
  });
}

void Announcer::Show(const QString& text) {
  // Hidden and shown again: each text is a notification that appears.
  hide();
  // Stored before the event goes out, because a handler that asks for the name in response gets it
  // from text_.
  text_ = text;
  if (QAccessible::isActive()) {
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
  }
  show();
}
