#include "ScanInputGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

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

void ScanInputGuard::LetClicksThrough(QWidget* button, std::function<void()> onClick) {
  button_ = button;
  onClick_ = std::move(onClick);
}

// Whether the press or release is the button's click, by what lies under the pointer.
bool ScanInputGuard::ClickOnButton(QEvent* event) {
  const auto type = event->type();
  if (button_ == nullptr || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)) {
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) {
    return false;
  }
  const QWidget* under = QApplication::widgetAt(mouse->globalPosition().toPoint());
  const bool over = under != nullptr && (under == button_ || button_->isAncestorOf(under)) && button_->isVisible();
  if (type == QEvent::MouseButtonPress) {
    pressedOnButton_ = over;
    return false;
  }
  const bool click = over && pressedOnButton_;
  pressedOnButton_ = false;
  return click;
}

bool ScanInputGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type())) {
    return QObject::eventFilter(watched, event);
  }
  // Every press and release is swallowed at its first sight (the window, or the widget a
  // synthetic one is sent to), so each is seen once.
  if (ClickOnButton(event) && onClick_) {
    onClick_();
    return true;
  }
  // A key reaches the window first, then its focus widget: the first sight of the press is
  // enough, and the press goes no further.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && onEscape_) {
    onEscape_();
  }
  return true;
}
