/*
 * Presents the chart to assistive technology as a parent with one child per slice of the box's
 * current map. Counts, texts and hit tests are read from the box on each call, and only the ids of
 * the child interfaces are kept here. Lookups by point and by focus both end in child(), which
 * turns an index outside the map into null.
 */
#include "PictureBoxAccessible.h"

#include <QStringList>

#include "AccessibleFactory.h"
#include "DisplayText.h"
#include "PictureBox.h"
#include "SliceAccessible.h"

PictureBoxAccessible::PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Chart) {}

PictureBoxAccessible::~PictureBoxAccessible() {
  // child() registered these interfaces with the accessibility cache, which holds them until they
  // are deleted by id.
  for (QAccessible::Id id : slices_) {
    QAccessible::deleteAccessibleInterface(id);
  }
}

void PictureBoxAccessible::Install() { AccessibleFactory::Install<PictureBoxAccessible, PictureBox>(); }

PictureBox* PictureBoxAccessible::box() const { return static_cast<PictureBox*>(widget()); }

QString PictureBoxAccessible::text(QAccessible::Text t) const {
  // Not the legend's lines: the slice the arrow keys start from, as the chart takes the
  // focus, and why the breakdown is incomplete, where it is.
  if (t == QAccessible::Description) {
    QStringList lines;
    const PieMap& map = box()->Map();
    const int current = box()->CurrentSlice();
    if (current >= 0 && current < static_cast<int>(map.Slices.size())) {
      const PieMap::Slice& slice = map.Slices[static_cast<std::size_t>(current)];
      lines.append(DisplayText::SpokenName(slice.Text) + QLatin1String(", ") + SliceAccessible::Spoken(slice));
    }
    if (!map.Note.isEmpty()) {
      lines.append(DisplayText::Spoken(map.Note));
    }
    return lines.join(QLatin1Char('\n'));
  }
  return QAccessibleWidget::text(t);
}

int PictureBoxAccessible::childCount() const { return static_cast<int>(box()->Map().Slices.size()); }

QAccessibleInterface* PictureBoxAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) {
    return nullptr;
  }
  // Fills each position up to the one asked for, so that an id's place in slices_ equals its slice
  // index: asking for 2 first makes 0, 1 and 2. After a smaller pie the surplus ids stay, out of
  // reach behind the range check above.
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
  return child(box()->SliceAt(box()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* PictureBoxAccessible::focusChild() const {
  return box()->hasFocus() ? child(box()->CurrentSlice()) : nullptr;
}
