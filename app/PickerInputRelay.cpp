#include "PickerInputRelay.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

PickerInputRelay::PickerInputRelay(QWidget* picker) : picker_(picker) { qApp->installEventFilter(this); }

PickerInputRelay::~PickerInputRelay() { qApp->removeEventFilter(this); }

bool PickerInputRelay::Inside(const QObject* object) const {
  for (const QObject* at = object; at != nullptr; at = at->parent()) {
    if (at == picker_) {
      return true;
    }
  }
  return false;
}

QWidget* PickerInputRelay::KeyTarget() const {
  QWidget* top = picker_;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && Inside(modal)) {
    top = modal;
  }
  return top->focusWidget() != nullptr ? top->focusWidget() : top;
}

namespace {

bool IsPointerInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::ToolTip:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PickerInputRelay::eventFilter(QObject* watched, QEvent* event) {
  // Widgets only: every event to a window reaches the widget it is meant for next.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (picker_ == nullptr || widget == nullptr || Inside(widget)) {
    return false;
  }
  const Qt::WindowType kind = widget->window()->windowType();
  if (kind == Qt::Popup || kind == Qt::ToolTip) {
    return false;
  }
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The picker is the program's active window from the first key on, as it is once it has
    // the keyboard: its field then has the focus, without which the picker writes the name
    // of a folder its completion matched over what is being typed.
    if (!Inside(QApplication::activeWindow())) {
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QApplication::setActiveWindow(picker_);
      QT_WARNING_POP
    }
    QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(KeyTarget(), &copy);
    return true;
  }
  if (type == QEvent::ShortcutOverride) {
    event->accept();  // taken: no shortcut of the window below fires
    return true;
  }
  if (type == QEvent::Close) {
    event->ignore();  // the window below stays while the picker is up
    return true;
  }
  if (IsPointerInput(type)) {
    if (type == QEvent::MouseButtonPress) {
      picker_->raise();
      picker_->activateWindow();
    }
    return true;
  }
  return false;
}
