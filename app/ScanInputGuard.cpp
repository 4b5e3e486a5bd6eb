#include "ScanInputGuard.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

ScanInputGuard::ScanInputGuard(QWidget* window, std::function<void()> onEscape) : onEscape_(std::move(onEscape)) {
  // The window and everything in it as it is now: nothing is made inside it while it is busy.
  watched_.emplace_back(window);
  for (QObject* object : window->findChildren<QObject*>()) {
    watched_.emplace_back(object);
  }
  for (const QPointer<QObject>& object : watched_) {
    object->installEventFilter(this);
  }
}

ScanInputGuard::~ScanInputGuard() {
  for (const QPointer<QObject>& object : watched_) {
    if (object) {
      object->removeEventFilter(this);
    }
  }
}

bool ScanInputGuard::IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// The button's own mouse events pass, so that it clicks as it always does; a release that
// follows a press elsewhere does not.
bool ScanInputGuard::ForButton(QObject* watched, QEvent* event) {
  const auto type = event->type();
  const bool onButton = button_ != nullptr && (watched == button_ || button_->isAncestorOf(qobject_cast<QWidget*>(watched)));
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    pressedOnButton_ = onButton && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    return pressedOnButton_;
  }
  if (type == QEvent::MouseButtonRelease) {
    return onButton && std::exchange(pressedOnButton_, false);
  }
  return onButton && (type == QEvent::MouseMove || type == QEvent::NonClientAreaMouseMove);
}

bool ScanInputGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type()) || ForButton(watched, event)) {
    return QObject::eventFilter(watched, event);
  }
  // A key goes to the focus widget and, ignored, on to its parents: the first sight of the
  // press is taken, and it goes no further.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && onEscape_) {
    onEscape_();
  }
  return true;
}
