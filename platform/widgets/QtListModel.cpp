#include "QtListModel.h"

#include <QLocale>
#include <QStringList>

#include "DisplayText.h"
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
  // Released, not only emptied: a wide folder's rows leave no room behind them.
  std::vector<Row>().swap(rows_);
  givenTexts_.clear();
  keys_ = {};
  keysComplete_ = true;
  handles_.clear();
  order_.clear();
  place_.clear();
  endResetModel();
}

void QtListModel::IndexKeys() {
  if (keysComplete_) {
    return;
  }
  keys_.reserve(static_cast<qsizetype>(rows_.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].key.isEmpty()) {
      keys_.insert(rows_[i].key, static_cast<int>(i));
    }
  }
  keysComplete_ = true;
}

ListItem& QtListModel::Add(const QString& key, const QString& text) {
  IndexKeys();
  if (!key.isEmpty() && keys_.contains(key)) {
    throw KeyError::DuplicateKey(key);
  }
  std::vector<ListRow> one(1);
  one[0].key = key;
  one[0].text = text;
  Append(one, 1, true);
  rows_.back().numbers = false;  // its cells stay empty until set
  return Handle(Count() - 1);
}

void QtListModel::AddRows(std::vector<ListRow> rows) {
  IndexKeys();
  // Up to the first key already used, as adding them one by one would go.
  QHash<QString, int> added;
  std::size_t count = 0;
  for (; count < rows.size(); ++count) {
    const QString& key = rows[count].key;
    if (!key.isEmpty() && (keys_.contains(key) || added.contains(key))) {
      break;
    }
    if (!key.isEmpty()) {
      added.insert(key, 0);
    }
  }
  Append(rows, count, true);
  if (count < rows.size()) {
    throw KeyError::DuplicateKey(rows[count].key);
  }
}

void QtListModel::AddUniqueRows(std::vector<ListRow> rows) {
  // Into an empty list the index is left to be built when a later Add needs it.
  const bool indexed = keysComplete_ && !rows_.empty();
  if (rows_.empty()) {
    keysComplete_ = false;
  }
  Append(rows, rows.size(), indexed);
}

void QtListModel::Append(std::vector<ListRow>& rows, std::size_t count, bool indexed) {
  if (count == 0) {
    return;
  }
  const int first = Count();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
  rows_.reserve(rows_.size() + count);
  const bool sorted = !order_.empty() || !place_.empty();
  for (std::size_t i = 0; i < count; ++i) {
    ListRow& given = rows[i];
    const int row = first + static_cast<int>(i);
    if (indexed && !given.key.isEmpty()) {
      keys_.insert(given.key, row);
    }
    rows_.push_back({std::move(given.key), std::move(given.text), std::move(given.name), given.size, given.shares, true,
                     given.exactBytes, std::move(given.note)});
    if (sorted) {
      order_.push_back(row);  // rows added to a sorted list come last
      place_.push_back(row);
    }
  }
  endInsertRows();
}

ListItem& QtListModel::Item(int index) {
  if (index < 1 || index > Count()) {
    throw KeyError::MissingPosition(index);
  }
  return Handle(index - 1);
}

QtListItem& QtListModel::Handle(int row) const {
  std::unique_ptr<QtListItem>& handle = handles_[row];
  if (!handle) {
    handle = std::make_unique<QtListItem>(const_cast<QtListModel&>(*this), row);
  }
  return *handle;
}

QString QtListModel::CellText(int row, int column) const {
  const Row& r = rows_[static_cast<std::size_t>(row)];
  if (column == 0) {
    return r.text;
  }
  if (!givenTexts_.empty()) {
    const auto given = givenTexts_.find(row);
    const auto at = static_cast<std::size_t>(column - 1);
    if (given != givenTexts_.end() && given->second.set[at]) {
      return given->second.texts[at];
    }
  }
  if (!r.numbers) {
    return {};
  }
  return column == 1 ? DisplayText::Size(r.size) : DisplayText::Share(r.shares[static_cast<std::size_t>(column - 2)]);
}

void QtListModel::SetCellText(int row, int column, const QString& text) {
  GivenTexts& given = givenTexts_[row];
  given.texts[static_cast<std::size_t>(column - 1)] = text;
  given.set[static_cast<std::size_t>(column - 1)] = true;
  const QModelIndex changed = index(ViewRow(row), column);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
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
  const int row = SourceRow(index.row());
  if (role == Qt::ToolTipRole) {
    return ToolTip(row);
  }
  if (role == Qt::AccessibleTextRole) {
    // Each cell says which column it stands in: a row is heard cell after cell.
    const QString value = SpokenText(row, index.column());
    const QString column = DisplayText::Spoken(headers_[static_cast<std::size_t>(index.column())]);
    return column.isEmpty() ? value : column + QLatin1Char(' ') + value;
  }
  if (role == Qt::AccessibleDescriptionRole) {
    // What a screen reader reads after the name's cell (whose name already says its
    // column): why the folder is marked (unread, incomplete, another file system) and, for
    // the loose files' row, their largest files, in words a voice reads. Other cells have
    // none, so that a row is not followed by a column's name.
    if (index.column() != 0) {
      return QString();
    }
    QStringList lines;
    if (const QString& note = rows_[static_cast<std::size_t>(row)].note; !note.isEmpty()) {
      lines.append(DisplayText::SpokenLines(note));
    }
    if (const QString more = RowLines(row); !more.isEmpty()) {
      lines.append(DisplayText::SpokenLines(more));
    }
    return lines.join(QLatin1Char('\n'));
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  return FileName::ForDisplay(CellText(row, index.column()));
}

QVariant QtListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) ||
      section < 0 || section >= QtListItem::kColumns) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  const QString& header = headers_[static_cast<std::size_t>(section)];
  return role == Qt::AccessibleTextRole ? DisplayText::Spoken(header) : header;
}

QString QtListModel::SpokenText(int row, int column) const {
  const Row& r = rows_[static_cast<std::size_t>(row)];
  if (column == 0) {
    return DisplayText::SpokenName(r.text);
  }
  if (!givenTexts_.empty()) {
    const auto given = givenTexts_.find(row);
    const auto at = static_cast<std::size_t>(column - 1);
    if (given != givenTexts_.end() && given->second.set[at]) {
      return DisplayText::Spoken(FileName::ForDisplay(given->second.texts[at]));
    }
  }
  if (!r.numbers) {
    return {};
  }
  return column == 1 ? DisplayText::SpokenSize(r.size)
                     : DisplayText::SpokenShare(r.shares[static_cast<std::size_t>(column - 2)]);
}
