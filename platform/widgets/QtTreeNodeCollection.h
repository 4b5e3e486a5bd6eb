#pragma once

#include <QString>
#include <QTreeWidget>

#include <vector>

#include "NodeKeyIndex.h"
#include "QtTreeNode.h"
#include "TreeNodeCollection.h"

// The nodes of a QtTreeView. Add and each node of AddChildren cost O(1) (a hash insert and an append); Remove renumbers
// the later nodes and so costs O(Count). Keys compare exactly. Nodes must be added, removed
// and cleared through this collection, not through the QTreeWidget API, and the tree must
// not be sorted by the widget.
class QtTreeNodeCollection : public TreeNodeCollection {
 public:
  explicit QtTreeNodeCollection(QTreeWidget& tree) : tree_(tree) {}

  void Clear() override;
  // With relationship None, `relative` must be empty (std::invalid_argument otherwise).
  TreeNode& Add(const QString& relative, TreeRelationship relationship, const QString& key,
                const QString& text) override;
  // One insertion into the widget for all the nodes, their placeholders already in place.
  void AddChildren(const QString& relative, std::vector<NewTreeNode> nodes) override;
  TreeNode& Item(int index) override;
  TreeNode& Item(const QString& key) override;
  void Remove(int index) override;
  int Count() const override { return static_cast<int>(order_.size()); }

 private:
  QtTreeNode* ParentFor(const QString& relative, TreeRelationship relationship);
  void Link(QtTreeNode* parent, QtTreeNode& node);
  QtTreeNode* LastChildOf(QtTreeNode* parent) const;
  void ForgetParent();
  static void MarkSubtree(QtTreeNode& node);

  QTreeWidget& tree_;
  std::vector<QtTreeNode*> order_;
  NodeKeyIndex keys_;
  // The parent of the last Add, found again without a lookup.
  QString lastRelative_;
  QtTreeNode* lastParent_ = nullptr;
};
