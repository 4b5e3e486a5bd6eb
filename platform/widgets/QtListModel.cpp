/*
 * Holds the list's rows in adding order and serves them to Qt views as a four-column table. Each
 * entry of rows_ carries its size and a position `at`, which points into packed_ for a packed row
 * and into own_ otherwise, so the readers of keys, texts, notes and shares branch on that flag.
 * Sorting leaves rows_ alone: data() translates a view row to its adding position first, and
 * change signals translate back. The key index keys_ may lag behind the rows, and keysComplete_
 * tells whether it can be relied on.
 */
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
  // Everything that refers to rows by position goes together with them: the packs, the given
  // texts, the index, the handles and the sort order. References obtained from Add or Item end
  // here, as the handles are destroyed. An empty index is complete for an empty list, hence the
  // true flag.
  std::vector<Own>().swap(own_);
  packed_ = PackedRows{};
  hasPacked_ = false;
  givenTexts_.clear();
  keys_ = {};
  keysComplete_ = true;
  handles_.clear();
  order_.clear();
  place_.clear();
  endResetModel();
}

// Catches the key index up after a bulk load that skipped it. It must run before keys_ is
// consulted for duplicates, or keys of the bulk rows would be missed. Rows with an empty key stay
// out, so any number of them may exist.
void QtListModel::IndexKeys() {
  if (keysComplete_) {
    return;
  }
  keys_.reserve(static_cast<qsizetype>(rows_.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const QString key = KeyOf(static_cast<int>(i));
    if (!key.isEmpty()) {
      keys_.insert(key, static_cast<int>(i));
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
  // Append marks its rows as having numbers, which would show a size and shares here.
  rows_.back().numbers = false;  // its cells stay empty until set
  return Handle(Count() - 1);
}

void QtListModel::AddRows(std::vector<ListRow> rows) {
  IndexKeys();
  // Up to the first key already used, as adding them one by one would go.
  QHash<QString, int> added;
  std::size_t count = 0;
  // keys_ does not change during this scan, so `added` is what catches a repeat within the batch.
  // For keys a, b, a the scan stops at count 2: the first two rows are added, then the exception
  // names the second a.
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
    // Still intact: Append moves only from the first `count` rows.
    throw KeyError::DuplicateKey(rows[count].key);
  }
}

// Checks no key: the caller vouches that they are unique among themselves and against the list.
// While an earlier load has left the index incomplete, these rows stay out of it too, since
// IndexKeys walks all rows later.
void QtListModel::AddUniqueRows(std::vector<ListRow> rows) {
  // Into an empty list the index is left to be built when a later Add needs it.
  const bool indexed = keysComplete_ && !rows_.empty();
  if (rows_.empty()) {
    keysComplete_ = false;
  }
  Append(rows, rows.size(), indexed);
}

void QtListModel::Append(std::vector<ListRow>& rows, std::size_t count, bool indexed) {
  // beginInsertRows takes an inclusive range, which cannot express zero rows. With 5 rows present
  // and 3 to add, it gets 5 and 7.
  if (count == 0) {
    return;
  }
  const int first = Count();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
  rows_.reserve(rows_.size() + count);
  own_.reserve(own_.size() + count);
  const bool sorted = !order_.empty() || !place_.empty();
  for (std::size_t i = 0; i < count; ++i) {
    ListRow& given = rows[i];
    const int row = first + static_cast<int>(i);
    if (indexed && !given.key.isEmpty()) {
      // Has to come before the key is moved into own_ below.
      keys_.insert(given.key, row);
    }
    // own_.size() is the position the next push_back fills, so this line must stay ahead of it.
    rows_.push_back({given.size, static_cast<std::uint32_t>(own_.size()), false, true});
    own_.push_back({std::move(given.key), std::move(given.text), std::move(given.name), given.shares, given.exactBytes,
                    std::move(given.note)});
    if (sorted) {
      order_.push_back(row);  // rows added to a sorted list come last
      place_.push_back(row);
    }
  }
  endInsertRows();
}

void QtListModel::AddPackedRows(PackedRows rows) {
  // There is room for one set of packs, since a packed row's `at` does not say which set it
  // belongs to; a later set takes the base class's route.
  if (hasPacked_) {
    ListItemCollection::AddPackedRows(std::move(rows));
    return;
  }
  if (rows.rows.empty()) {
    return;
  }
  const bool indexed = keysComplete_ && !rows_.empty();
  if (rows_.empty()) {
    keysComplete_ = false;  // into an empty list the index waits for a later Add
  }
  const int first = Count();
  const std::size_t count = rows.rows.size();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
  rows_.reserve(rows_.size() + count);
  const bool sorted = !order_.empty() || !place_.empty();
  // Moved in before the loop, which reads the rows and builds the keys from packed_.
  packed_ = std::move(rows);
  hasPacked_ = true;
  for (std::size_t i = 0; i < count; ++i) {
    const PackedRows::Row& given = packed_.rows[i];
    const int row = first + static_cast<int>(i);
    rows_.push_back({given.size, given.entry, true, true});
    if (indexed) {
      keys_.insert(packed_.KeyOf(given.entry), row);
    }
    if (sorted) {
      order_.push_back(row);
      place_.push_back(row);
    }
  }
  // The rows are kept in rows_: the packs and details are all that packed_ keeps.
  std::vector<PackedRows::Row>().swap(packed_.rows);
  endInsertRows();
}

QString QtListModel::KeyOf(int row) const {
  const Row& r = rows_[static_cast<std::size_t>(row)];
  return r.packed ? packed_.KeyOf(r.at) : own_[r.at].key;
}

QString QtListModel::TextOf(const Row& row) const {
  return row.packed ? packed_.texts.At(static_cast<int>(row.at)) : own_[row.at].text;
}

QString QtListModel::NoteOf(const Row& row) const {
  if (!row.packed) {
    return own_[row.at].note;
  }
  // Details are kept by entry and only for some entries; one without them has an empty note, and
  // ExactOf answers 0 for it.
  const auto detail = packed_.details.find(row.at);
  return detail != packed_.details.end() ? detail->second.note : QString();
}

unsigned __int128 QtListModel::ExactOf(const Row& row) const {
  if (!row.packed) {
    return own_[row.at].exactBytes;
  }
  const auto detail = packed_.details.find(row.at);
  return detail != packed_.details.end() ? detail->second.exactBytes : 0;
}

double QtListModel::ShareOf(const Row& row, int column) const {
  // Valid for columns 2 and 3 only, which map to positions 0 and 1; a smaller column would wrap
  // around to a huge position.
  const auto at = static_cast<std::size_t>(column - 2);
  return row.packed ? PackedRows::Share(row.size, packed_.of[at]) : own_[row.at].shares[at];
}

void QtListModel::SetSizeOf(int row, double bytes) {
  Row& r = rows_[static_cast<std::size_t>(row)];
  if (r.packed) {
    // A packed row's shares follow its size: it keeps its own, as a row given its texts.
    own_.push_back({KeyOf(row), TextOf(r), SortName(r), {ShareOf(r, 2), ShareOf(r, 3)}, ExactOf(r), NoteOf(r)});
    // The helpers above choose their source by r.packed and r.at, and compute the shares from
    // r.size, so all three change only after the copy is made. The reference r stays valid because
    // own_ grows, not rows_.
    r.at = static_cast<std::uint32_t>(own_.size() - 1);
    r.packed = false;
  }
  r.size = bytes;
}

bool QtListModel::KeyIs(const Row& row, const QString& key) const {
  return row.packed ? packed_.KeyIs(row.at, key) : own_[row.at].key == key;
}

ListItem& QtListModel::Item(int index) {
  // Positions count from 1 here and from 0 inside: Item(1) is row 0, while 0 and Count() + 1
  // throw.
  if (index < 1 || index > Count()) {
    throw KeyError::MissingPosition(index);
  }
  return Handle(index - 1);
}

QtListItem& QtListModel::Handle(int row) const {
  // Made on first use and then kept, so repeated requests for a row return the same object.
  std::unique_ptr<QtListItem>& handle = handles_[row];
  if (!handle) {
    handle = std::make_unique<QtListItem>(const_cast<QtListModel&>(*this), row);
  }
  return *handle;
}

// A text set by a caller wins over the number computed from the row. The separate `set` flag lets
// even an empty text do so. SpokenText takes the same steps in the same order, so a change to one
// belongs in both.
QString QtListModel::CellText(int row, int column) const {
  const Row& r = rows_[static_cast<std::size_t>(row)];
  if (column == 0) {
    return TextOf(r);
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
  return column == 1 ? DisplayText::Size(r.size) : DisplayText::Share(ShareOf(r, column));
}

void QtListModel::SetCellText(int row, int column, const QString& text) {
  GivenTexts& given = givenTexts_[row];
  given.texts[static_cast<std::size_t>(column - 1)] = text;
  given.set[static_cast<std::size_t>(column - 1)] = true;
  // `row` is an adding position, while a model index needs the row as the view shows it.
  const QModelIndex changed = index(ViewRow(row), column);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

int QtListModel::rowCount(const QModelIndex& parent) const {
  // A table has no rows beneath its cells, so a valid parent has none.
  return parent.isValid() ? 0 : Count();
}

int QtListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : QtListItem::kColumns;
}

QVariant QtListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) {
    return {};
  }
  // From here on `row` is an adding position, which is what rows_, givenTexts_ and the helpers
  // expect.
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
    if (const QString note = NoteOf(rows_[static_cast<std::size_t>(row)]); !note.isEmpty()) {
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
  // The header is stored as given and put into spoken form only for this role.
  return role == Qt::AccessibleTextRole ? DisplayText::Spoken(header) : header;
}

QString QtListModel::SpokenText(int row, int column) const {
  const Row& r = rows_[static_cast<std::size_t>(row)];
  if (column == 0) {
    return DisplayText::SpokenName(TextOf(r));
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
                     : DisplayText::SpokenShare(ShareOf(r, column));
}
