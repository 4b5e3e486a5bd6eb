#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QtTreeNodeCollection;

// The key index of a tree's nodes: an open-addressing hash table of record ids. The hash of
// each key lives in its node's record, so growing hashes no string again, and a probe builds
// and compares a key only where the hashes match; a slot is four bytes.
class NodeKeyIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  explicit NodeKeyIndex(const QtTreeNodeCollection& nodes) : nodes_(nodes) {}

  // The node with `key` (whose hash is `hash`), or kNone.
  std::uint32_t Find(const QString& key, std::uint64_t hash) const;
  // Indexes node `id` under `key` (its key, whose hash its record holds), unless a node with
  // that key is there: returns that node then and changes nothing, else kNone.
  std::uint32_t Insert(std::uint32_t id, const QString& key);
  // The same for a node whose key would be built only to be compared: `sameKey` tells
  // whether an indexed node has its key.
  template <typename SameKey>
  std::uint32_t InsertWith(std::uint32_t id, std::uint64_t hash, const SameKey& sameKey);
  void Erase(std::uint32_t id);
  // Room for `count` more nodes without growing.
  void Reserve(std::size_t count);
  void Clear();
  std::size_t Count() const { return count_; }

 private:
  std::uint64_t HashAt(std::uint32_t id) const;
  // The home slot of a hash (its bits mixed: keys of one folder share long prefixes).
  std::size_t Home(std::uint64_t hash) const {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash) & (slots_.size() - 1);
  }
  void Grow();

  const QtTreeNodeCollection& nodes_;
  std::vector<std::uint32_t> slots_;  // id + 1; 0 for a free slot
  std::size_t count_ = 0;
};

template <typename SameKey>
std::uint32_t NodeKeyIndex::InsertWith(std::uint32_t id, std::uint64_t hash, const SameKey& sameKey) {
  // At most half full, so that probe runs stay short.
  if ((count_ + 1) * 2 > slots_.size()) {
    Grow();
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Home(hash);
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint32_t there = slots_[slot] - 1;
    if (HashAt(there) == hash && sameKey(there)) {
      return there;
    }
  }
  slots_[slot] = id + 1;
  ++count_;
  return kNone;
}
