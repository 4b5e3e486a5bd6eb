#include "QtTextList.h"

#include "FileName.h"

namespace {
// Where a line keeps its text as added when the shown text differs.
constexpr int kGivenTextRole = Qt::UserRole;
}  // namespace

QtTextList::QtTextList(QWidget* parent) : QListWidget(parent) {
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void QtTextList::AddItem(const QString& text) {
  const QString shown = FileName::ForDisplay(text);
  auto* item = new QListWidgetItem(shown);
  if (shown != text) {
    item->setData(kGivenTextRole, text);
  }
  addItem(item);
}

QString QtTextList::List(int index) const {
  const QListWidgetItem* line = item(index);
  if (line == nullptr) {
    return {};
  }
  const QVariant given = line->data(kGivenTextRole);
  return given.isValid() ? given.toString() : line->text();
}
