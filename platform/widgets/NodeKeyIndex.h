#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QtTreeNodeCollection;

// The key index of a tree's nodes: an open-addressing hash table of record ids. The hash of
// each key lives in its node's record, so growing hashes no string again; each slot keeps
// the id and 32 more bits of the hash, so a probe reads a record only where those match and
// builds and compares a key only where the whole hashes do. A slot is eight bytes.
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
  // The hash's bits mixed (keys of one folder share long prefixes): the low ones choose the
  // home slot, the high ones go into the slot.
  static std::uint64_t Mix(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
  }
  std::size_t Home(std::uint64_t mixed) const { return static_cast<std::size_t>(mixed) & (slots_.size() - 1); }
  static std::uint64_t SlotFor(std::uint32_t id, std::uint64_t mixed) { return (mixed & ~0xFFFFFFFFULL) | (id + 1ULL); }
  static std::uint32_t IdIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }
  static bool SameHigh(std::uint64_t slot, std::uint64_t mixed) { return (slot >> 32) == (mixed >> 32); }
  void Grow();

  const QtTreeNodeCollection& nodes_;
  std::vector<std::uint64_t> slots_;  // high 32 bits of the mixed hash, id + 1; 0 for a free slot
  std::size_t count_ = 0;
};

template <typename SameKey>
std::uint32_t NodeKeyIndex::InsertWith(std::uint32_t id, std::uint64_t hash, const SameKey& sameKey) {
  // At most half full, so that probe runs stay short.
  if ((count_ + 1) * 2 > slots_.size()) {
    Grow();
  }
  const std::uint64_t mixed = Mix(hash);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Home(mixed);
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    if (SameHigh(slots_[slot], mixed)) {
      const std::uint32_t there = IdIn(slots_[slot]);
      if (HashAt(there) == hash && sameKey(there)) {
        return there;
      }
    }
  }
  slots_[slot] = SlotFor(id, mixed);
  ++count_;
  return kNone;
}
