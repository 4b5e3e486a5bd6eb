#pragma once

#include "TreeNodeCollection.h"

// What the system needs of a folder tree widget. The widget itself raises the Expand
// (the user opens a node) and NodeClick (the user clicks a node) events.
class TreeView {
 public:
  virtual ~TreeView() = default;

  virtual TreeNodeCollection& Nodes() = 0;
  // The selected node, or nullptr; inside the NodeClick event, the clicked node.
  virtual TreeNode* SelectedItem() = 0;
  // Shows `node` closed, its children hidden (they stay in the tree); a closed node stays so.
  virtual void Collapse(TreeNode& node) = 0;
};
