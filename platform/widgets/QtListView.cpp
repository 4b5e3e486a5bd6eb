#include "QtListView.h"

#include <QHeaderView>

QtListView::QtListView(QWidget* parent) : QTreeView(parent) {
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
}

void QtListView::SetColumn(int column, const QString& header, int width) {
  model_.SetHeader(column, header);
  this->header()->resizeSection(column, width);
}
