#include "PictureBoxAccessible.h"

#include "PictureBox.h"
#include "SliceAccessible.h"

namespace {
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("PictureBox") && object != nullptr && object->isWidgetType()) {
    return new PictureBoxAccessible(static_cast<PictureBox*>(object));
  }
  return nullptr;
}
}  // namespace

PictureBoxAccessible::PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Chart) {}

PictureBoxAccessible::~PictureBoxAccessible() {
  for (QAccessible::Id id : slices_) {
    QAccessible::deleteAccessibleInterface(id);
  }
}

void PictureBoxAccessible::Install() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

PictureBox* PictureBoxAccessible::box() const { return static_cast<PictureBox*>(widget()); }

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
