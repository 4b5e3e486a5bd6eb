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

void QtTextList::AddItems(const QStringList& texts) {
  if (texts.isEmpty()) {
    return;
  }
  const int first = count();
  QStringList shown;
  shown.reserve(texts.size());
  for (const QString& text : texts) {
    shown.append(FileName::ForDisplay(text));
  }
  addItems(shown);
  for (qsizetype i = 0; i < texts.size(); ++i) {
    // ForDisplay shares the text it did not change.
    if (shown.at(i).constData() != texts.at(i).constData() && shown.at(i) != texts.at(i)) {
      item(first + static_cast<int>(i))->setData(kGivenTextRole, texts.at(i));
    }
  }
}

QString QtTextList::List(int index) const {
  const QListWidgetItem* line = item(index);
  if (line == nullptr) {
    return {};
  }
  const QVariant given = line->data(kGivenTextRole);
  return given.isValid() ? given.toString() : line->text();
}
