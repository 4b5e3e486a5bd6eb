#pragma once

#include <QString>

#include "TreeNode.h"

// How Add places a node relative to another.
enum class TreeRelationship { None = 0, Child = 4 };

// The node collection of a tree widget. Indices are 1-based and follow the order of adding.
// Keys are folder keys and compare exactly (Linux folder names tell letter case apart).
class TreeNodeCollection {
 public:
  virtual ~TreeNodeCollection() = default;

  virtual void Clear() = 0;
  // Adds a node. With relationship Child it becomes the last child of the node whose key is
  // `relative`; with None (and an empty relative) a top-level node. An empty key means none.
  // Throws KeyError when `key` is already used or `relative` names no node, and
  // std::invalid_argument for a non-empty relative with relationship None; nothing is added then.
  virtual TreeNode& Add(const QString& relative, TreeRelationship relationship, const QString& key,
                        const QString& text) = 0;
  // Throw KeyError for a missing index or key.
  virtual TreeNode& Item(int index) = 0;
  virtual TreeNode& Item(const QString& key) = 0;
  // Removes the node at `index` with everything below it. Throws KeyError for a missing index.
  virtual void Remove(int index) = 0;
  virtual int Count() const = 0;
};
