/*
 * Presents the slices of the drawn pie to assistive technology as children of the chart. Count,
 * hit test and focus are read from the box at each call, while the slice interfaces are made by
 * position, registered with Qt and kept until this object is destroyed.
 */
#include "PictureBoxAccessible.h"

#include "AccessibleFactory.h"
#include "PictureBox.h"
#include "SliceAccessible.h"

PictureBoxAccessible::PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Chart) {}

PictureBoxAccessible::~PictureBoxAccessible() {
  for (QAccessible::Id id : slices_) {
    QAccessible::deleteAccessibleInterface(id);
  }
}

void PictureBoxAccessible::Install() { AccessibleFactory::Install<PictureBoxAccessible, PictureBox>(); }

PictureBox* PictureBoxAccessible::box() const { return static_cast<PictureBox*>(widget()); }

int PictureBoxAccessible::childCount() const { return static_cast<int>(box()->Map().Slices.size()); }

QAccessibleInterface* PictureBoxAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) {
    return nullptr;
  }
  // Makes the missing ones before `index` too, so that an id's place in slices_ is its slice
  // index: a first request for child 2 makes 0, 1 and 2.
  while (static_cast<int>(slices_.size()) <= index) {
    auto* slice = new SliceAccessible(box(), static_cast<int>(slices_.size()));
    slices_.push_back(QAccessible::registerAccessibleInterface(slice));
  }
  return QAccessible::accessibleInterface(slices_[static_cast<std::size_t>(index)]);
}

int PictureBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* slice = dynamic_cast<const SliceAccessible*>(child);
  return slice != nullptr && slice->isValid() ? slice->Index() : -1;
}

QAccessibleInterface* PictureBoxAccessible::childAt(int x, int y) const {
  // A point on no slice gives -1, which child() turns into null.
  return child(box()->SliceAt(box()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* PictureBoxAccessible::focusChild() const {
  return box()->hasFocus() ? child(box()->CurrentSlice()) : nullptr;
}
