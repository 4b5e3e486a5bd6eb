#include "QtListItem.h"

#include <utility>

#include "KeyError.h"
#include "QtListModel.h"

QtListItem::QtListItem(QtListModel& model, int row, const QString& key, const QString& text)
    : model_(&model), row_(row), key_(key), texts_{text, {}, {}, {}} {}

QtListItem::QtListItem(QtListModel& model, int row, ListRow&& values)
    : model_(&model),
      row_(row),
      key_(std::move(values.key)),
      name_(std::move(values.name)),
      texts_{std::move(values.text), std::move(values.subItems[0]), std::move(values.subItems[1]),
             std::move(values.subItems[2])},
      size_(values.size) {}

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
