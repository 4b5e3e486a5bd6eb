#include "SliceAccessible.h"

#include <QWidget>
#include <QWindow>

#include "PictureBox.h"

SliceAccessible::SliceAccessible(PictureBox* box, int index) : box_(box), index_(index) {}

bool SliceAccessible::isValid() const {
  return box_ != nullptr && index_ < static_cast<int>(box_->Map().Slices.size());
}

QWindow* SliceAccessible::window() const {
  return box_ != nullptr ? box_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* SliceAccessible::childAt(int, int) const { return nullptr; }

QAccessibleInterface* SliceAccessible::parent() const {
  return box_ != nullptr ? QAccessible::queryAccessibleInterface(box_.data()) : nullptr;
}

QAccessibleInterface* SliceAccessible::child(int) const { return nullptr; }

int SliceAccessible::indexOfChild(const QAccessibleInterface*) const { return -1; }

QString SliceAccessible::text(QAccessible::Text t) const {
  if (!isValid()) {
    return QString();
  }
  const PieMap::Slice& slice = box_->Map().Slices[static_cast<std::size_t>(index_)];
  if (t == QAccessible::Name) {
    return slice.Text;
  }
  if (t == QAccessible::Description) {
    // The tooltip's lines after the name: the size and share, then any gathered folders.
    QString lines = box_->SliceTip(index_);
    return lines.mid(lines.indexOf(QLatin1Char('\n')) + 1);
  }
  return QString();
}

void SliceAccessible::setText(QAccessible::Text, const QString&) {}

QRect SliceAccessible::rect() const {
  if (!isValid()) {
    return QRect();
  }
  const QRect label = box_->Map().Slices[static_cast<std::size_t>(index_)].Label;
  return QRect(box_->mapToGlobal(label.topLeft()), label.size());
}

QAccessible::State SliceAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  state.focusable = true;
  state.selectable = true;
  const bool current = box_->CurrentSlice() == index_;
  state.focused = current && box_->hasFocus();
  state.selected = current;
  state.invisible = !box_->isVisible();
  return state;
}
