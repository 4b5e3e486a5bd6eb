#include "QtTreeView.h"

QtTreeView::QtTreeView(QWidget* parent) : QTreeWidget(parent), nodes_(*this) {
  setColumnCount(1);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (QtTreeNode* node = QtTreeNode::From(item)) {
      emit Expand(*node);
    }
  });
  connect(this, &QTreeWidget::itemClicked, this, &QtTreeView::OnItemClicked);
}

TreeNode* QtTreeView::SelectedItem() {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : QtTreeNode::From(selected.first());
}

void QtTreeView::OnItemClicked(QTreeWidgetItem* item) {
  QtTreeNode* node = QtTreeNode::From(item);
  if (node == nullptr) {
    return;
  }
  // A control-click can take the selection off in single-selection mode; the handler
  // relies on the clicked node being the selected one.
  if (!item->isSelected()) {
    setCurrentItem(item);
  }
  emit NodeClick(*node);
}
