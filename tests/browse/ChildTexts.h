#pragma once

#include <QStringList>

#include "TreeNode.h"

// The texts of a node's children, in the tree's order.
inline QStringList ChildTexts(const TreeNode& node) {
  QStringList texts;
  for (TreeNode* child = node.Child(); child != nullptr; child = child->Next()) {
    texts.append(child->Text());
  }
  return texts;
}
