#pragma once

#include <QString>

#include <vector>

#include "TreeNode.h"

// How Add places a node relative to another.
enum class TreeRelationship { None = 0, Child = 4 };

// A node for TreeNodeCollection::AddChildren: key, text, Tag, and whether it gets a keyless
// placeholder child "FILLER".
struct NewTreeNode {
  QString key;
  QString text;
  QString tag;
  bool filler = false;
};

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
  // Adds `nodes` as the last children of the node whose key is `relative`, in their order,
  // as Add, SetTag and (where `filler`) Add of a keyless "FILLER" child under it would for
  // each node in turn, indices included. A used key (by a node or earlier in `nodes`)
  // throws KeyError, the nodes before it added; a missing relative throws before any.
  virtual void AddChildren(const QString& relative, std::vector<NewTreeNode> nodes) {
    for (NewTreeNode& node : nodes) {
      TreeNode& added = Add(relative, TreeRelationship::Child, node.key, node.text);
      added.SetTag(node.tag);
      if (node.filler) {
        Add(node.key, TreeRelationship::Child, QString(), TreeNode::kPlaceholder);
      }
    }
  }
  // Throw KeyError for a missing index or key.
  virtual TreeNode& Item(int index) = 0;
  virtual TreeNode& Item(const QString& key) = 0;
  // Removes the node at `index` with everything below it. Throws KeyError for a missing index.
  virtual void Remove(int index) = 0;
  virtual int Count() const = 0;
};
