#include "QtTreeNode.h"

#include <utility>

#include "FileName.h"

QtTreeNode::QtTreeNode(const QString& key, const QString& text)
    : QTreeWidgetItem(kType), key_(key), text_(text), display_(FileName::ForDisplay(text)) {}

QtTreeNode::QtTreeNode(QString&& key, QString&& text, QString&& tag)
    : QTreeWidgetItem(kType),
      key_(std::move(key)),
      text_(std::move(text)),
      display_(FileName::ForDisplay(text_)),
      tag_(std::move(tag)) {}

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

void QtTreeNode::SetDescription(const QString& text) {
  setData(0, Qt::AccessibleDescriptionRole, text.isEmpty() ? QVariant() : QVariant(text));
}
