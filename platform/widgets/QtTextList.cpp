#include "QtTextList.h"

QtTextList::QtTextList(QWidget* parent) : QListView(parent) {
  setModel(&lines_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Every line is one line of the list's font: the view need not measure each.
  setUniformItemSizes(true);
}
