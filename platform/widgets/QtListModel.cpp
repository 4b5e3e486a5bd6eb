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
