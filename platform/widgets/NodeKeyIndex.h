#pragma once

#include <QString>

#include <cstddef>
#include <vector>

class QtTreeNode;

// The key index of a tree's nodes: an open-addressing hash table of (hash, node) pairs that
// compares keys exactly. Each entry keeps its key's hash, so growing never hashes a string
// again and a probe compares strings only when the hashes match; entries need no allocation
// of their own. The keys are the nodes' own, so a node must stay alive while it is indexed.
class NodeKeyIndex {
 public:
  // The node with `key`, or nullptr.
  QtTreeNode* Find(const QString& key) const;
  // Indexes `node` under its key, unless a node with that key is there: returns that node
  // then and changes nothing, else nullptr.
  QtTreeNode* Insert(QtTreeNode& node);
  void Erase(const QString& key);
  // Room for `count` more nodes without growing.
  void Reserve(std::size_t count);
  void Clear();
  std::size_t Count() const { return count_; }

 private:
  struct Entry {
    std::size_t hash = 0;
    QtTreeNode* node = nullptr;
  };

  // The slot of `key`: its entry, or the empty slot where it would go.
  std::size_t SlotOf(const QString& key, std::size_t hash) const;
  void Grow();

  std::vector<Entry> slots_;
  std::size_t count_ = 0;
};
