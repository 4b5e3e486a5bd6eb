// The order in which QtListModel's views show its rows, and the rows' tooltips.
#include <QStringList>

#include <algorithm>
#include <numeric>

#include "DisplayText.h"
#include "FileName.h"
#include "FolderKey.h"
#include "KeyError.h"
#include "QtListModel.h"
#include "TipText.h"

// order_ and place_ are inverse permutations that sort() replaces together: order_ {2, 0, 1} goes
// with place_ {1, 2, 0}. Both are empty in the adding order, where a view row is its own source
// row. Neither lookup checks its range.
int QtListModel::SourceRow(int viewRow) const {
  return order_.empty() ? viewRow : order_[static_cast<std::size_t>(viewRow)];
}

int QtListModel::ViewRow(int sourceRow) const {
  return place_.empty() ? sourceRow : place_[static_cast<std::size_t>(sourceRow)];
}

const QtListItem& QtListModel::RowAt(int viewRow) const {
  // Checked here because SourceRow indexes order_ unchecked.
  if (viewRow < 0 || viewRow >= Count()) {
    throw KeyError::MissingPosition(viewRow);
  }
  return Handle(SourceRow(viewRow));
}

QString QtListModel::SortName(const Row& row) const {
  if (row.packed) {
    const QStringView name = packed_.names.View(static_cast<int>(row.at));
    return name.isEmpty() ? TextOf(row) : name.toString();
  }
  const Own& own = own_[row.at];
  if (!own.name.isEmpty()) {
    return own.name;
  }
  // The size test keeps a key of just "/" out of this branch; such a row sorts by its text.
  if (own.key.size() > 1 && own.key.endsWith(QLatin1Char('/'))) {
    return FolderKey::Name(own.key).toString();
  }
  return own.text;
}

void QtListModel::sort(int column, Qt::SortOrder order) {
  // Leaves before the first layout signal, so that the views never get layoutAboutToBeChanged
  // without its layoutChanged.
  if (column >= QtListItem::kColumns) {
    return;
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> next(rows_.size());
  // Starting from the adding order is what lets the stable sorts leave ties in it. For a negative
  // column nothing is sorted and this order stands.
  std::iota(next.begin(), next.end(), 0);
  const auto row = [this](int i) -> const Row& { return rows_[static_cast<std::size_t>(i)]; };
  const bool descending = order == Qt::DescendingOrder;
  if (column == 0) {
    // The tree's name key, one per row: a wide folder's rows are compared a million times.
    // Names equal but for letter case follow their exact names, so the order is one order.
    const NameKeyTable keys =
        DisplayText::NameKeys(rows_.size(), [this](std::size_t i) { return SortName(rows_[i]); });
    std::stable_sort(next.begin(), next.end(), [&](int a, int b) {
      int c = keys.Compare(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
      if (c == 0) {
        c = SortName(row(a)).compare(SortName(row(b)));
      }
      // Descending turns the comparison round instead of reversing the result, so equal rows keep
      // the adding order in both directions.
      return descending ? c > 0 : c < 0;
    });
  } else if (column > 0) {
    std::stable_sort(next.begin(), next.end(), [&](int a, int b) {
      return descending ? row(a).size > row(b).size : row(a).size < row(b).size;
    });
  }
  // The inverse of next: sizes 5, 9, 7 sorted descending give next {1, 2, 0} and place {2, 0, 1},
  // so row 0 is shown last.
  std::vector<int> place(next.size());
  for (std::size_t i = 0; i < next.size(); ++i) {
    place[static_cast<std::size_t>(next[i])] = static_cast<int>(i);
  }
  // Selections and the current row move with their rows.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  for (const QModelIndex& old : before) {
    // SourceRow must still read the old order_ here, as old.row() is a place in the old order;
    // hence the new vectors are stored only after this loop.
    after.append(index(place[static_cast<std::size_t>(SourceRow(old.row()))], old.column()));
  }
  // Emptied only now, since the loop above needed place to move the indexes back to the adding
  // order.
  if (column < 0) {
    next.clear();
    place.clear();
  }
  order_ = std::move(next);
  place_ = std::move(place);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString QtListModel::ToolTip(int row) const {
  const Row& given = rows_[static_cast<std::size_t>(row)];
  QStringList lines{FileName::ForDisplay(CellText(row, 0)),
                    ExactOf(given) != 0 ? DisplayText::ExactBytes(ExactOf(given)) : DisplayText::Bytes(SizeOf(row)),
                    headers_[2] + QStringLiteral(": ") + CellText(row, 2),
                    headers_[3] + QStringLiteral(": ") + CellText(row, 3)};
  if (const QString note = NoteOf(given); !note.isEmpty()) {
    lines.append(note);  // why the folder is marked
  }
  if (const QString more = RowLines(row); !more.isEmpty()) {
    lines.append(more);
  }
  return TipText::ForToolTip(lines.join(QLatin1Char('\n')));
}

QString QtListModel::RowLines(int row) const {
  // Calling an empty std::function would throw, so a list without SetRowLines gives an empty text.
  return rowLines_ ? rowLines_(KeyOf(row)) : QString();
}

// Compares the key with each row's instead of using keys_, which may be incomplete. The signal
// names view rows, hence ViewRow.
void QtListModel::RowLinesChanged(const QString& key) {
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (KeyIs(rows_[row], key)) {
      const int shown = ViewRow(static_cast<int>(row));
      emit dataChanged(index(shown, 0), index(shown, QtListItem::kColumns - 1),
                       {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }
  }
}
