#include "ScanInputGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>

ScanInputGuard::ScanInputGuard(std::function<void()> onEscape) : onEscape_(std::move(onEscape)) {
  QCoreApplication::instance()->installEventFilter(this);
}

ScanInputGuard::~ScanInputGuard() { QCoreApplication::instance()->removeEventFilter(this); }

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

bool ScanInputGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type())) {
    return QObject::eventFilter(watched, event);
  }
  // A key reaches the window first, then its focus widget: the first sight of the press is
  // enough, and the press goes no further.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && onEscape_) {
    onEscape_();
  }
  return true;
}
