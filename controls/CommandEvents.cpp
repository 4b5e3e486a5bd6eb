// Command's input handling: mouse, focus and the hover poll. Every handler sets bytState
// first and then paints; all but the poll's timer return at once while bEnabled is false.
#include <QFocusEvent>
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
  OnMouseMove();
  event->accept();
}

void Command::mouseReleaseEvent(QMouseEvent* event) {
  OnMouseUp(event->button());
  event->accept();
}

void Command::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  OnGotFocus();
}

void Command::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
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

void Command::TmrMouse_Timer() {
  if (!PointerOver()) {
    MouseLeave();
  }
}

bool Command::PointerOver() const {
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
