// The keyboard half of PictureBox: the current slice, its focus ring and its announcements.
#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "PictureBox.h"

void PictureBox::SetCurrentSlice(int index) {
  // Clamping makes the ends stop rather than wrap: Left on slice 0 asks for -1, gets 0 again and
  // returns without a repaint or an announcement.
  const int count = static_cast<int>(map_.Slices.size());
  const int next = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  if (next == current_) {
    return;
  }
  // The ring's rectangle follows current_, so the old place is marked for repainting before the
  // change and the new one after it.
  update(FocusRingRect());
  current_ = next;
  update(FocusRingRect());
  AnnounceCurrent();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
  const int count = static_cast<int>(map_.Slices.size());
  // With Ctrl, Alt or Meta held the key goes to the base class, as do all keys when there is no
  // slice to move to; Shift alone does not divert it.
  if (count == 0 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: SetCurrentSlice(current_ - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: SetCurrentSlice(current_ + 1); break;
    case Qt::Key_Home: SetCurrentSlice(0); break;
    case Qt::Key_End: SetCurrentSlice(count - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // A held key acts once: its repeats are accepted but do nothing.
      if (current_ >= 0 && !event->isAutoRepeat()) {
        ActOnSlice(current_, mapToGlobal(map_.Slices[static_cast<std::size_t>(current_)].Label.center()));
      }
      break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void PictureBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();  // the ring and the frame along the edge
  AnnounceCurrent();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void PictureBox::AnnounceCurrent() {
  if (!hasFocus() || current_ < 0 || !QAccessible::isActive()) {
    return;
  }
  QAccessibleEvent focus(this, QAccessible::Focus);
  // The index counts as PictureBoxAccessible::child does, so the event names the interface of that
  // slice.
  focus.setChild(current_);
  QAccessible::updateAccessibility(&focus);
}

// A margin of 3 pixels on each side: a label of 40 by 12 gives a ring of 46 by 18. Without a
// current slice the result is empty, which update() and PaintFocusRing both take as nothing to do.
QRect PictureBox::FocusRingRect() const {
  if (current_ < 0 || current_ >= static_cast<int>(map_.Slices.size())) {
    return QRect();
  }
  return map_.Slices[static_cast<std::size_t>(current_)].Label.adjusted(-3, -3, 3, 3);
}

void PictureBox::PaintFocusRing(QPainter& painter) const {
  if (!hasFocus()) {
    return;
  }
  const QRect ring = FocusRingRect();
  if (ring.isEmpty()) {
    return;
  }
  // White inside black: it shows on the black background and on every slice colour.
  painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 3), Qt::black);
  // QRect::bottom() is the last row inside the rectangle, so a ring with rows 0 to 17 gets its
  // lower band on rows 15 to 17.
  painter.fillRect(QRect(ring.left(), ring.bottom() - 2, ring.width(), 3), Qt::black);
  painter.fillRect(QRect(ring.left(), ring.top(), 3, ring.height()), Qt::black);
  painter.fillRect(QRect(ring.right() - 2, ring.top(), 3, ring.height()), Qt::black);
  const QRect inner = ring.adjusted(1, 1, -1, -1);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen covers one pixel more than the rectangle's width and height, hence the
  // shrinking; the white line then runs along the middle of the three black pixels.
  painter.drawRect(inner.adjusted(0, 0, -1, -1));
}
