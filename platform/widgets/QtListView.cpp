/*
 * Sets up a flat, single-selection table over model_ and turns header clicks, keys and mouse
 * events into sorting or into the signals ContextMenu and RowActivated. Events arrive with view
 * rows, and RowAt turns these into keys, so receivers of the signals never depend on the order
 * shown. sortColumn_ and sortOrder_ repeat what the model was last asked for, and a model reset
 * sets the column back. menuIndex_ ties the open context menu to the painting of its row.
 */
#include "QtListView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ListAccessible.h"
#include "MenuMark.h"

QtListView::QtListView(QWidget* parent) : QTreeView(parent) {
  // A screen reader reads it as the table it shows, not as a tree.
  ListAccessible::Install<QtListView>();
  setModel(&model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // All rows are one line high; this spares the view measuring every row it lays out.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  // Sorting is the view's own, not QTreeView's: that one would sort at once by column 0.
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(false);
  connect(header(), &QHeaderView::sectionClicked, this, &QtListView::OnHeaderClicked);
  connect(&model_, &QAbstractItemModel::modelReset, this, &QtListView::OnRowsCleared);
}

void QtListView::SetColumn(int column, const QString& header, int width) {
  model_.SetHeader(column, header);
  this->header()->resizeSection(column, width);
}

// A first click on column 1 sorts descending, a second ascending; a click on column 0 after that
// starts ascending again.
void QtListView::OnHeaderClicked(int column) {
  if (column == sortColumn_) {
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  } else {
    // The rows start smallest first, so a size column first shows the largest.
    sortOrder_ = column == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
  }
  sortColumn_ = column;
  model_.sort(column, sortOrder_);
  header()->setSortIndicator(column, sortOrder_);
  header()->setSortIndicatorShown(true);
}

void QtListView::OnRowsCleared() {
  // With -1 the next click on any column counts as a first click and sets sortOrder_ anew, so the
  // old direction need not be reset.
  sortColumn_ = -1;
  header()->setSortIndicatorShown(false);
}

void QtListView::contextMenuEvent(QContextMenuEvent* event) {
  const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
  // A menu asked for by key belongs to the current row, wherever the mouse pointer is.
  const QModelIndex index = byKey ? currentIndex() : indexAt(event->pos());
  if (!index.isValid()) {
    event->ignore();
    return;
  }
  // visualRect is in viewport coordinates, so the viewport and not the view maps it to the screen.
  const QPoint global = byKey ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos();
  event->accept();
  // The key is held in a local before the signal goes out: a handler may change the rows while the
  // menu is open, and handles last only until Clear.
  const QString key = model_.RowAt(index.row()).Key();
  MenuMark::Hold(*this, menuIndex_, index.siblingAtColumn(0), [&] { emit ContextMenu(key, global); });
}

void QtListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  // Painted after the base class has drawn the row, so the mark lies on top of it. Only rows are
  // compared, as menuIndex_ is always in column 0.
  if (menuIndex_.isValid() && index.row() == menuIndex_.row()) {
    MenuMark::Paint(*painter, option.rect, palette());
  }
}

void QtListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  if (!hasFocus()) {
    return;
  }
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // A pen one pixel wide is centred on its line, so half a pixel inwards puts it wholly on the
  // edge pixels: a width of 100 is drawn from 0.5 to 99.5.
  painter.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void QtListView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  // The frame runs round the whole viewport, so all of it is repainted when the focus comes or
  // goes, not just the current row.
  viewport()->update();
}

void QtListView::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  viewport()->update();
}

// Qt's own activation is not used: some styles activate a row on a single click.
void QtListView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
    event->accept();
    emit RowActivated(model_.RowAt(currentIndex().row()).Key());
    return;
  }
  QTreeView::keyPressEvent(event);
}

void QtListView::mousePressEvent(QMouseEvent* event) {
  // Kept from the base class, which would select the row under the pointer. The context menu comes
  // as an event of its own.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}

void QtListView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeView::mouseReleaseEvent(event);
}

void QtListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Other buttons and the empty area below the rows keep the base class's handling and activate
  // nothing.
  if (event->button() != Qt::LeftButton || !index.isValid()) {
    QTreeView::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  emit RowActivated(model_.RowAt(index.row()).Key());
}
