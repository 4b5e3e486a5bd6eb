#include "QtTreeNode.h"

#include "FileName.h"

QtTreeNode::QtTreeNode(const QString& key, const QString& text)
    : QTreeWidgetItem(kType), key_(key), text_(text), display_(FileName::ForDisplay(text)) {}

QtTreeNode* QtTreeNode::From(QTreeWidgetItem* item) {
  return item != nullptr && item->type() == kType ? static_cast<QtTreeNode*>(item) : nullptr;
}

TreeNode* QtTreeNode::Child() const { return childCount() > 0 ? From(child(0)) : nullptr; }

QVariant QtTreeNode::data(int column, int role) const {
  // Answering the display text here spares every node the item's own per-column storage.
  if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
    return display_;
  }
  return QTreeWidgetItem::data(column, role);
}
