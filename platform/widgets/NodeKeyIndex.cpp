/*
 * Finds tree nodes by key through linear probing in a table whose size is a power of two. Lookups,
 * inserts and erasures share SlotOf, which needs a non-empty table with a free slot to stop at;
 * growing before the table passes half full provides both.
 */
#include "NodeKeyIndex.h"

#include <QHashFunctions>

#include "QtTreeNode.h"

namespace {
constexpr std::size_t kFirstCapacity = 16;
}  // namespace

QtTreeNode* NodeKeyIndex::Find(const QString& key) const {
  // Also keeps SlotOf off a table without slots, where the mask would wrap around.
  if (count_ == 0) {
    return nullptr;
  }
  return slots_[SlotOf(key, qHash(key))].node;
}

QtTreeNode* NodeKeyIndex::Insert(QtTreeNode& node) {
  // At most half full, so that probe runs stay short.
  if ((count_ + 1) * 2 > slots_.size()) {
    // Must come before the slot is looked up, since growing moves every entry.
    Grow();
  }
  const std::size_t hash = qHash(node.key_);
  Entry& entry = slots_[SlotOf(node.key_, hash)];
  if (entry.node != nullptr) {
    return entry.node;
  }
  entry = Entry{hash, &node};
  ++count_;
  return nullptr;
}

void NodeKeyIndex::Erase(const QString& key) {
  if (count_ == 0) {
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = SlotOf(key, qHash(key));
  if (slots_[hole].node == nullptr) {
    return;
  }
  // Backward-shift deletion: later entries of the run move into the hole when their home
  // slot does not lie between the hole and them, so no probe run is ever cut short.
  for (std::size_t next = (hole + 1) & mask; slots_[next].node != nullptr; next = (next + 1) & mask) {
    const std::size_t home = slots_[next].hash & mask;
    // The second form serves a run that wraps past the end: with 16 slots, hole 15 and next 1,
    // homes 0 and 1 stay while home 15 moves.
    const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (!homeAfterHole) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Entry{};
  --count_;
}

void NodeKeyIndex::Reserve(std::size_t count) {
  // For 20 nodes in an empty index the table grows to 16, 32, then 64 slots.
  while ((count_ + count) * 2 > slots_.size()) {
    Grow();
  }
}

void NodeKeyIndex::Clear() {
  slots_.clear();
  count_ = 0;
}

std::size_t NodeKeyIndex::SlotOf(const QString& key, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot].node != nullptr &&
         (slots_[slot].hash != hash || slots_[slot].node->key_ != key)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void NodeKeyIndex::Grow() {
  std::vector<Entry> old(slots_.empty() ? kFirstCapacity : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.node != nullptr) {
      std::size_t slot = entry.hash & mask;
      // Indexed keys are already distinct, so the first free slot will do without comparing.
      while (slots_[slot].node != nullptr) {
        slot = (slot + 1) & mask;
      }
      slots_[slot] = entry;
    }
  }
}
