#include "QtListModel.h"

#include "FileName.h"
#include "KeyError.h"

void QtListModel::SetHeader(int column, const QString& text) {
  if (column < 0 || column >= QtListItem::kColumns) {
    throw KeyError::MissingPosition(column);
  }
  headers_[static_cast<std::size_t>(column)] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void QtListModel::Clear() {
  beginResetModel();
  rows_.clear();
  keys_.clear();
  order_.clear();
  place_.clear();
  endResetModel();
}

ListItem& QtListModel::Add(const QString& key, const QString& text) {
  if (!key.isEmpty() && keys_.contains(key)) {
    throw KeyError::DuplicateKey(key);
  }
  const int row = Count();
  beginInsertRows(QModelIndex(), row, row);
  rows_.emplace_back(*this, row, key, text);
  if (!order_.empty() || !place_.empty()) {
    order_.push_back(row);  // a row added to a sorted list comes last
    place_.push_back(row);
  }
  if (!key.isEmpty()) {
    keys_.insert(key, row);
  }
  endInsertRows();
  return rows_.back();
}

void QtListModel::AddRows(std::vector<ListRow> rows) {
  // Up to the first key already used, as adding them one by one would go.
  std::size_t count = 0;
  keys_.reserve(keys_.size() + static_cast<qsizetype>(rows.size()));
  for (; count < rows.size(); ++count) {
    const QString& key = rows[count].key;
    if (!key.isEmpty() && keys_.contains(key)) {
      break;
    }
    if (!key.isEmpty()) {
      keys_.insert(key, Count() + static_cast<int>(count));
    }
  }
  if (count > 0) {
    const int first = Count();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
    const bool sorted = !order_.empty() || !place_.empty();
    for (std::size_t i = 0; i < count; ++i) {
      const int row = first + static_cast<int>(i);
      rows_.emplace_back(*this, row, std::move(rows[i]));
      if (sorted) {
        order_.push_back(row);  // rows added to a sorted list come last
        place_.push_back(row);
      }
    }
    endInsertRows();
  }
  if (count < rows.size()) {
    throw KeyError::DuplicateKey(rows[count].key);
  }
}

ListItem& QtListModel::Item(int index) {
  if (index < 1 || index > Count()) {
    throw KeyError::MissingPosition(index);
  }
  return rows_[static_cast<std::size_t>(index - 1)];
}

void QtListModel::CellChanged(int row, int column) {
  const QModelIndex cell = index(ViewRow(row), column);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int QtListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

int QtListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : QtListItem::kColumns;
}

QVariant QtListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) {
    return {};
  }
  const QtListItem& row = rows_[static_cast<std::size_t>(SourceRow(index.row()))];
  if (role == Qt::ToolTipRole) {
    return ToolTip(row);
  }
  if (role == Qt::AccessibleDescriptionRole) {
    // A screen reader that reads a cell alone says which column it stands in.
    return headers_[static_cast<std::size_t>(index.column())];
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  return FileName::ForDisplay(row.Cell(index.column()));
}

QVariant QtListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= QtListItem::kColumns) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return headers_[static_cast<std::size_t>(section)];
}
