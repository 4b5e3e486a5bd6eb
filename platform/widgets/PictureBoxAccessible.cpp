#include "PictureBoxAccessible.h"

#include <QApplication>
#include <QTimer>

#include "AccessibleFactory.h"
#include "DisplayText.h"
#include "PictureBox.h"
#include "SliceAccessible.h"

PictureBoxAccessible::PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Chart) {
  // The toolkit reports the chart itself focused after the box's own focus-in handler has
  // named the current slice; a screen reader then reads the chart and not the slice. The
  // slice is named once more when that report is out.
  QObject::connect(qApp, &QApplication::focusChanged, box, [box](QWidget*, QWidget* now) {
    if (now == box) {
      QTimer::singleShot(0, box, [box] {
        if (box->hasFocus() && box->CurrentSlice() >= 0 && QAccessible::isActive()) {
          QAccessibleEvent focus(box, QAccessible::Focus);
          focus.setChild(box->CurrentSlice());
          QAccessible::updateAccessibility(&focus);
        }
      });
    }
  });
}

PictureBoxAccessible::~PictureBoxAccessible() {
  for (QAccessible::Id id : slices_) {
    QAccessible::deleteAccessibleInterface(id);
  }
}

void PictureBoxAccessible::Install() { AccessibleFactory::Install<PictureBoxAccessible, PictureBox>(); }

PictureBox* PictureBoxAccessible::box() const { return static_cast<PictureBox*>(widget()); }

QString PictureBoxAccessible::text(QAccessible::Text t) const {
  // The legend's lines are the slices' own names and shares, heard one by one: the chart
  // says only why its breakdown is incomplete, where it is.
  if (t == QAccessible::Description) {
    return DisplayText::Spoken(box()->Map().Note);
  }
  return QAccessibleWidget::text(t);
}

int PictureBoxAccessible::childCount() const { return static_cast<int>(box()->Map().Slices.size()); }

QAccessibleInterface* PictureBoxAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) {
    return nullptr;
  }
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
