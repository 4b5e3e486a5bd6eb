/*
 * Presents a flat QTreeView to assistive technology as a table. Child numbers, screen points,
 * focus and table positions come down to a row and a column, which Cell() turns into a cell
 * interface, made on first request and kept by id in cells_. Row -1 stands for the header there.
 * Counts and selection are read from the view at each call, while the cached cells last until
 * modelChange() or the destructor drops them.
 */
#include "ListAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

#include "ListCellAccessible.h"

ListAccessible::ListAccessible(QTreeView* view) : QAccessibleWidget(view, QAccessible::Table) {}

ListAccessible::~ListAccessible() { Forget(); }

QTreeView* ListAccessible::View() const { return static_cast<QTreeView*>(widget()); }

// Deleting by id also takes the interface out of Qt's registry, so cell pointers handed out
// earlier are dead after this call.
void ListAccessible::Forget() {
  for (QAccessible::Id id : std::as_const(cells_)) {
    QAccessible::deleteAccessibleInterface(id);
  }
  cells_.clear();
}

QAccessible::State ListAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.multiSelectable = View()->selectionMode() > QAbstractItemView::SingleSelection;
  return state;
}

int ListAccessible::rowCount() const { return View()->model() != nullptr ? View()->model()->rowCount() : 0; }

int ListAccessible::columnCount() const {
  return View()->model() != nullptr ? View()->model()->columnCount() : 0;
}

// Places outside the model give nullptr, row -1 being the one negative allowed. Repeated requests
// for a place return the same interface until Forget(), so its id stays stable for the client.
QAccessibleInterface* ListAccessible::Cell(int row, int column) const {
  if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount()) {
    return nullptr;
  }
  const QPair<int, int> place(row, column);
  const auto found = cells_.constFind(place);
  if (found != cells_.constEnd()) {
    return QAccessible::accessibleInterface(*found);
  }
  auto* cell = new ListCellAccessible(View(), row, column);
  const QAccessible::Id id = QAccessible::registerAccessibleInterface(cell);
  cells_.insert(place, id);
  return cell;
}

// The view numbers its cells in events as (row + 1) × columns + column: the header's
// cells come first.
int ListAccessible::childCount() const { return (rowCount() + 1) * columnCount(); }

QAccessibleInterface* ListAccessible::child(int index) const {
  const int columns = columnCount();
  if (index < 0 || columns == 0) {
    return nullptr;
  }
  // With 4 columns, index 2 gives row -1, column 2 (a header cell) and index 6 gives row 0, column
  // 2.
  return Cell(index / columns - 1, index % columns);
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = child != nullptr ? dynamic_cast<const ListCellAccessible*>(child) : nullptr;
  // Another list's cell is refused too, since its row and column would give a plausible but wrong
  // number here.
  if (cell == nullptr || !cell->isValid() || cell->table() != this) {
    return -1;
  }
  return (cell->rowIndex() + 1) * columnCount() + cell->columnIndex();
}

QAccessibleInterface* ListAccessible::childAt(int x, int y) const {
  const QPoint global(x, y);
  QHeaderView* header = View()->header();
  if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global))) {
    // Right of the last section logicalIndexAt gives -1, which Cell() turns into nullptr.
    return Cell(-1, header->logicalIndexAt(header->mapFromGlobal(global)));
  }
  const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(global));
  return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* ListAccessible::focusChild() const {
  const QModelIndex current = View()->currentIndex();
  return View()->hasFocus() && current.isValid() ? Cell(current.row(), current.column()) : nullptr;
}

void* ListAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) {
    return static_cast<QAccessibleTableInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* ListAccessible::cellAt(int row, int column) const {
  // The table interface counts data rows only, so row -1 must not reach the header through here.
  return row >= 0 ? Cell(row, column) : nullptr;
}

// Selection is counted by whole rows: 3 selected rows of 4 columns make 12 cells.
int ListAccessible::selectedCellCount() const { return selectedRowCount() * columnCount(); }

QList<QAccessibleInterface*> ListAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (int row : selectedRows()) {
    for (int column = 0; column < columnCount(); ++column) {
      cells.append(Cell(row, column));
    }
  }
  return cells;
}

QString ListAccessible::columnDescription(int column) const {
  QAccessibleInterface* header = Cell(-1, column);
  return header != nullptr ? header->text(QAccessible::Name) : QString();
}

QString ListAccessible::rowDescription(int row) const {
  QAccessibleInterface* first = cellAt(row, 0);
  return first != nullptr ? first->text(QAccessible::Name) : QString();
}

int ListAccessible::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

QList<int> ListAccessible::selectedRows() const {
  QList<int> rows;
  if (View()->selectionModel() != nullptr) {
    for (const QModelIndex& index : View()->selectionModel()->selectedRows()) {
      rows.append(index.row());
    }
  }
  // The selection model promises no row order; clients get the rows ascending.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool ListAccessible::isRowSelected(int row) const {
  return View()->selectionModel() != nullptr && View()->model() != nullptr &&
         View()->selectionModel()->isRowSelected(row, QModelIndex());
}

bool ListAccessible::selectRow(int row) {
  if (row < 0 || row >= rowCount() || View()->selectionModel() == nullptr) {
    return false;
  }
  // Replaces any earlier selection and moves the current index along, in multi-selection modes
  // too.
  View()->selectionModel()->setCurrentIndex(View()->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return true;
}

bool ListAccessible::unselectRow(int row) {
  // A true answer also proves that the model and the selection model exist, which the call below
  // relies on.
  if (!isRowSelected(row)) {
    return false;
  }
  View()->selectionModel()->select(View()->model()->index(row, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  return true;
}

void ListAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
  // Rows came or went (or were sorted): a cell at a place may now be another row's. The
  // interfaces are made again as they are asked for.
  Forget();
}
