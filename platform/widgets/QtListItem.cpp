#include "QtListItem.h"

#include "KeyError.h"
#include "QtListModel.h"

QtListItem::QtListItem(QtListModel& model, int row, const QString& key, const QString& text)
    : model_(&model), row_(row), key_(key), texts_{text, {}, {}, {}} {}

QString QtListItem::SubItem(int column) const { return texts_[SubColumn(column)]; }

void QtListItem::SetSubItem(int column, const QString& text) {
  texts_[SubColumn(column)] = text;
  model_->CellChanged(row_, column);
}

std::size_t QtListItem::SubColumn(int column) {
  if (column < 1 || column >= kColumns) {
    throw KeyError::MissingPosition(column);
  }
  return static_cast<std::size_t>(column);
}
