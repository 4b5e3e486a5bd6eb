// Command's input handling: mouse, keys, focus and the hover poll. Every handler sets bytState
// first and then paints; all but the poll's timer return at once while bEnabled is false.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Command.h"

void Command::mousePressEvent(QMouseEvent* event) {
  // Focus first, as a left press gives it before the press is handled; also while disabled.
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
  }
  OnMouseDown(event->button());
  event->accept();
}

void Command::mouseMoveEvent(QMouseEvent* event) {
  pointerInWindow_ = true;  // a move here is proof, should the window's enter event be late
  OnMouseMove();
  event->accept();
}

// A compositor may tell a window that the pointer is back with an enter event alone, and send
// no move until the pointer moves again (KWin does so when the pointer returns from outside
// the window), nor does the toolkit make one for a press where the last move was. Arriving is
// moving over: without it the state stays bsNormal, the press's focus makes it bsSelected and
// the release clicks nothing.
void Command::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  pointerInWindow_ = true;
  OnMouseMove();
}

void Command::mouseReleaseEvent(QMouseEvent* event) {
  OnMouseUp(event->button());
  event->accept();
}

void Command::keyPressEvent(QKeyEvent* event) {
  if (event->isAutoRepeat() ? keyDown_ == event->key() : OnKeyDown(event->key())) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Command::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() && OnKeyUp(event->key())) {
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void Command::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  OnGotFocus();
}

void Command::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  keyDown_ = 0;  // its release goes to the widget that has the focus now
  OnLostFocus();
}

void Command::OnMouseDown(Qt::MouseButton button) {
  if (bEnabled == kFalse || button != Qt::LeftButton) {
    return;
  }
  bMouseDown = kTrue;
  PaintFace(Pressed);
}

void Command::OnMouseMove() {
  if (bEnabled == kFalse) {
    return;
  }
  if (bytState == bsNormal) {
    bytState = bsHighLight;
    PaintFace(HighLight);
  }
  if (bytState == bsSelected && bMouseDown == kFalse) {
    bytState = bsHighLightSelect;
    PaintFace(HighLightSelect);
  }
}

void Command::OnMouseUp(Qt::MouseButton button) {
  if (bEnabled == kFalse) {
    return;
  }
  if (button == Qt::LeftButton) {
    bMouseDown = kFalse;
    // Normal, not HighLight: the face changes again only once the pointer leaves and returns.
    if (bytState == bsHighLight) {
      PaintFace(Normal);
    } else if (bytState == bsHighLightSelect) {
      PaintFace(HighLightSelect);
    }
  }
  // Last: a Click handler may close the window that owns this control.
  if (bEnabled == kTrue && bytState != bsSelected) {
    emit Click();
  }
}

namespace {
bool ActivationKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

// The key presses the button as the left button does, without moving the state: the keys
// reach only the focused button, so the state is bsSelected or bsHighLightSelect.
bool Command::OnKeyDown(int key) {
  if (bEnabled == kFalse || !ActivationKey(key) || keyDown_ != 0 || bMouseDown != kFalse) {
    return false;
  }
  keyDown_ = key;
  PaintFace(Pressed);
  return true;
}

// The release shows the state's own face again and clicks; the mouse's Click rule does not
// apply, since a focused button not under the pointer is bsSelected.
bool Command::OnKeyUp(int key) {
  if (keyDown_ == 0 || key != keyDown_) {
    return false;
  }
  keyDown_ = 0;
  if (bEnabled == kFalse) {
    return true;
  }
  PaintFace(bytState == bsHighLightSelect ? HighLightSelect : bytState == bsSelected ? Selected : Normal);
  emit Click();  // last: a Click handler may close the window that owns this control
  return true;
}

void Command::PressFromAssistant() {
  // After the assistant's call has returned: a Click handler may run a modal picker, and the
  // screen reader waits for its answer meanwhile.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (bEnabled == kTrue) {
          emit Click();
        }
      },
      Qt::QueuedConnection);
}

void Command::OnGotFocus() {
  if (bEnabled == kFalse) {
    return;
  }
  if (bytState != bsHighLight) {
    bytState = bsSelected;
    PaintFace(Selected);
  } else {
    bytState = bsHighLightSelect;
    PaintFace(Pressed);
  }
}

void Command::OnLostFocus() {
  if (bEnabled == kFalse || bytState == bsNormal) {
    return;
  }
  bytState = bsNormal;
  PaintFace(Normal);
}

// The poll sees the pointer where it is: over the control, it counts as arrived even when no
// move reached the control (a dialog closed under it, a scan swallowed its moves), so that
// the next press and release click; elsewhere, as gone.
void Command::TmrMouse_Timer() {
  if (PointerOver()) {
    OnMouseMove();
  } else {
    MouseLeave();
  }
}

bool Command::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_) {
    if (event->type() == QEvent::Enter) {
      pointerInWindow_ = true;
    } else if (event->type() == QEvent::Leave) {
      // However the pointer went (onto another window, the desktop, off the screen), the
      // hover ends now rather than at a poll that may still read the last position inside.
      pointerInWindow_ = false;
      MouseLeave();
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool Command::PointerOver() const {
  if (!pointerInWindow_) {
    return false;
  }
  // The caption is a child of the control and counts as the control; every other widget,
  // the containing window included, is outside.
  const QWidget* under = probe_->WidgetAt(probe_->Position());
  return under != nullptr && (under == this || isAncestorOf(under));
}

void Command::MouseLeave() {
  if (bEnabled == kFalse) {
    return;
  }
  if (bytState == bsHighLight) {
    bytState = bsNormal;
    PaintFace(Normal);
  } else if (bytState == bsHighLightSelect) {
    bytState = bsSelected;
    PaintFace(Selected);
  }
}
