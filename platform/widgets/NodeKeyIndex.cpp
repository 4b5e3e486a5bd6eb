/*
 * Finds node ids by key in an open-addressing hash table with linear probing, where a zero slot is
 * empty. The keys and full hashes stay in the node collection, so a node's record must hold its
 * hash before Insert() and keep it until Erase() is done, as Grow() and Erase() read it again.
 */
#include "NodeKeyIndex.h"

#include "QtTreeNodeCollection.h"

namespace {
constexpr std::size_t kFirstCapacity = 16;
}  // namespace

std::uint64_t NodeKeyIndex::HashAt(std::uint32_t id) const { return nodes_.records_[id].hash; }

std::uint32_t NodeKeyIndex::Find(const QString& key, std::uint64_t hash) const {
  if (count_ == 0) {
    return kNone;
  }
  const std::uint64_t mixed = Mix(hash);
  const std::size_t mask = slots_.size() - 1;
  // The wrap by mask needs a power-of-two capacity, and the loop needs an empty slot to end a
  // search for a missing key.
  for (std::size_t slot = Home(mixed); slots_[slot] != 0; slot = (slot + 1) & mask) {
    if (!SameHigh(slots_[slot], mixed)) {
      continue;
    }
    const std::uint32_t id = IdIn(slots_[slot]);
    if (HashAt(id) == hash && nodes_.Key(id) == key) {
      return id;
    }
  }
  return kNone;
}

std::uint32_t NodeKeyIndex::Insert(std::uint32_t id, const QString& key) {
  return InsertWith(id, HashAt(id), [&](std::uint32_t there) { return nodes_.Key(there) == key; });
}

void NodeKeyIndex::Erase(std::uint32_t id) {
  if (count_ == 0) {
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = Home(Mix(HashAt(id)));
  while (slots_[hole] != 0 && IdIn(slots_[hole]) != id) {
    hole = (hole + 1) & mask;
  }
  if (slots_[hole] == 0) {
    return;
  }
  // Backward-shift deletion: later entries of the run move into the hole when their home
  // slot does not lie between the hole and them, so no probe run is ever cut short.
  for (std::size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
    const std::size_t home = Home(Mix(HashAt(IdIn(slots_[next]))));
    // Example across the wrap with 16 slots: hole 14, next 1. An entry with home 15 stays, one
    // with home 13 moves.
    const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (!homeAfterHole) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = 0;
  --count_;
}

void NodeKeyIndex::Reserve(std::size_t count) {
  // Keeps room at half load: with 16 slots, 5 entries and 4 to come, 18 > 16 doubles the table to
  // 32.
  while ((count_ + count) * 2 > slots_.size()) {
    Grow();
  }
}

void NodeKeyIndex::Clear() {
  // The swap frees the memory, which clear() would keep.
  std::vector<std::uint64_t>().swap(slots_);
  count_ = 0;
}

void NodeKeyIndex::Grow() {
  std::vector<std::uint64_t> old(slots_.empty() ? kFirstCapacity : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t entry : old) {
    if (entry != 0) {
      std::size_t slot = Home(Mix(HashAt(IdIn(entry))));
      while (slots_[slot] != 0) {
        slot = (slot + 1) & mask;
      }
      slots_[slot] = entry;
    }
  }
}
