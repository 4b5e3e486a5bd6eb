#pragma once

#include <QString>

#include <cstddef>

#include "KeyedCollection.h"

class TreeView;

// Whether each folder node's children have been added: false from when the node is added
// until its first population, then true. Nodes added as a folder's children are known by
// the tree itself, so a folder of a hundred thousand subfolders keeps no key per child here;
// only the nodes added one by one (the root) and the folders populated so far have an entry.
// Keys compare exactly, as folder keys do.
class PopulatedFolders {
 public:
  // `tree` is where the populater keeps its tree widget: read at every lookup, so that a
  // widget set later is the one asked.
  explicit PopulatedFolders(TreeView* const* tree) : tree_(tree) {}

  // Enters `key` with `populated`; throws KeyError::DuplicateKey when it is there already.
  void Add(bool populated, const QString& key);
  // Counts `count` children just added to the tree, all not populated yet.
  void AddedChildren(std::size_t count) { count_ += count; }
  // Whether `key`'s children are there; throws KeyError::MissingKey for a node never entered.
  bool Item(const QString& key) const;
  void Set(const QString& key, bool populated);
  // The nodes entered so far.
  int Count() const { return static_cast<int>(count_); }

 private:
  TreeView* const* tree_;
  KeyedCollection<bool> marked_{KeyCompare::Exact};
  std::size_t count_ = 0;
};
