#pragma once

#include <QTreeWidget>

#include "QtTreeNodeCollection.h"
#include "TreeNode.h"
#include "TreeView.h"

// The folder tree: a one-column QTreeWidget without header, single selection, unsorted, whose
// items are the nodes of Nodes().
class QtTreeView : public QTreeWidget, public TreeView {
  Q_OBJECT

 public:
  explicit QtTreeView(QWidget* parent = nullptr);

  TreeNodeCollection& Nodes() override { return nodes_; }
  TreeNode* SelectedItem() override;

 signals:
  // A node opens: the user clicked its expand button or pressed a key, or it was expanded in code.
  void Expand(TreeNode& node);
  // The user clicked a node (not its expand button); the node is selected by then.
  void NodeClick(TreeNode& node);

 private:
  void OnItemClicked(QTreeWidgetItem* item);

  QtTreeNodeCollection nodes_;
};
