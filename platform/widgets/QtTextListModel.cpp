/*
 * Holds text lines as prefix and text pairs, announces each change to the attached views, and
 * joins a pair only when Given or data reads it.
 */
#include "QtTextListModel.h"

#include "FileName.h"

void QtTextListModel::Clear() {
  beginResetModel();
  lines_.clear();
  // clear() alone would keep the capacity of a long list.
  lines_.shrink_to_fit();
  endResetModel();
}

void QtTextListModel::Append(const QString& prefix, const QStringList& texts) {
  if (texts.isEmpty()) {
    return;
  }
  const int first = Count();
  // The last row is inclusive: two texts added to three lines announce rows 3 to 4.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
  lines_.reserve(lines_.size() + static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) {
    lines_.push_back({prefix, text});
  }
  endInsertRows();
}

QString QtTextListModel::Given(int index) const {
  if (index < 0 || index >= Count()) {
    return {};
  }
  const Line& line = lines_[static_cast<std::size_t>(index)];
  return line.prefix.isEmpty() ? line.text : line.prefix + line.text;
}

int QtTextListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant QtTextListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    return {};
  }
  return FileName::ForDisplay(Given(index.row()));
}
