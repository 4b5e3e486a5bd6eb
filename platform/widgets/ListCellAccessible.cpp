/*
 * Answers for one place in the list by asking the view and its model afresh; the object itself
 * keeps only a guarded view pointer, a row and a column. Texts, geometry and state check isValid()
 * first, since the view may be gone or the model shrunk while a client still holds the cell. Links
 * to the table and to header cells go through List() and its Cell(), so they are the cached
 * interfaces the list itself hands out.
 */
#include "ListCellAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWindow>

#include "ListAccessible.h"

ListCellAccessible::ListCellAccessible(QTreeView* view, int row, int column)
    : view_(view), row_(row), column_(column) {}

// view_ turns null by itself when the view is destroyed. Only upper bounds are tested, so row -1
// passes and the header stays valid in a list with no rows.
bool ListCellAccessible::isValid() const {
  return view_ != nullptr && view_->model() != nullptr && row_ < view_->model()->rowCount() &&
         column_ < view_->model()->columnCount();
}

QWindow* ListCellAccessible::window() const { return view_ != nullptr ? view_->window()->windowHandle() : nullptr; }

ListAccessible* ListCellAccessible::List() const {
  // Qt keeps one interface per object, so this finds the ListAccessible already in use; the cast
  // gives nullptr if the view answers with another class.
  return view_ != nullptr ? dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(view_.data()))
                          : nullptr;
}

QAccessibleInterface* ListCellAccessible::parent() const { return List(); }

QAccessibleInterface* ListCellAccessible::table() const { return List(); }

QModelIndex ListCellAccessible::Index() const {
  return isValid() && row_ >= 0 ? view_->model()->index(row_, column_) : QModelIndex();
}

QString ListCellAccessible::text(QAccessible::Text t) const {
  if (!isValid()) {
    return QString();
  }
  QAbstractItemModel* model = view_->model();
  if (row_ < 0) {
    if (t != QAccessible::Name) {
      return QString();
    }
    const QString spoken = model->headerData(column_, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? model->headerData(column_, Qt::Horizontal, Qt::DisplayRole).toString() : spoken;
  }
  const QModelIndex index = Index();
  if (t == QAccessible::Name) {
    const QString spoken = model->data(index, Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? model->data(index, Qt::DisplayRole).toString() : spoken;
  }
  if (t == QAccessible::Description) {
    return model->data(index, Qt::AccessibleDescriptionRole).toString();
  }
  return QString();
}

QRect ListCellAccessible::rect() const {
  if (!isValid()) {
    return QRect();
  }
  if (row_ < 0) {
    QHeaderView* header = view_->header();
    // The section's position already allows for horizontal scrolling and is in viewport
    // coordinates, hence the mapping through the viewport.
    const QRect section(header->sectionViewportPosition(column_), 0, header->sectionSize(column_), header->height());
    return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
  }
  const QRect cell = view_->visualRect(Index());
  return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::Role ListCellAccessible::role() const {
  return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State ListCellAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  state.invisible = !view_->isVisible() || (row_ < 0 && view_->header()->isHidden());
  if (row_ < 0) {
    return state;
  }
  const QRect shown = view_->viewport()->rect();
  // visualRect() is empty for an index the view does not show, and an empty rectangle meets
  // nothing, so such a cell counts as offscreen.
  if (!shown.intersects(view_->visualRect(Index()))) {
    state.offscreen = true;
  }
  state.focusable = view_->focusPolicy() != Qt::NoFocus;
  state.selectable = view_->selectionMode() != QAbstractItemView::NoSelection;
  state.selected = isSelected();
  const QModelIndex current = view_->currentIndex();
  // The column must match as well, so just one cell of the current row has the focus, the one
  // focusChild() returns.
  state.focused = view_->hasFocus() && current.isValid() && current.row() == row_ && current.column() == column_;
  return state;
}

void* ListCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
}

bool ListCellAccessible::isSelected() const {
  return row_ >= 0 && isValid() && view_->selectionModel() != nullptr &&
         view_->selectionModel()->isSelected(Index());
}

QList<QAccessibleInterface*> ListCellAccessible::columnHeaderCells() const {
  ListAccessible* list = List();
  if (list == nullptr || row_ < 0) {
    return {};
  }
  QAccessibleInterface* header = list->Cell(-1, column_);
  return header != nullptr ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> ListCellAccessible::rowHeaderCells() const {
  // The row's name says which row it is.
  ListAccessible* list = List();
  // The first cell is itself the row's name and has no row header.
  if (list == nullptr || row_ < 0 || column_ == 0) {
    return {};
  }
  QAccessibleInterface* name = list->Cell(row_, 0);
  return name != nullptr ? QList<QAccessibleInterface*>{name} : QList<QAccessibleInterface*>{};
}
