#pragma once

#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "KeyError.h"

// How a keyed collection matches keys. Case-blind is the default; folder paths on Linux
// tell letter case apart, so collections keyed by them use Exact.
enum class KeyCompare { CaseBlind, Exact };

// Elements at positions 1 to Count() in adding order, each with an optional text key that is
// unique within the collection. Lookup by key is a hash lookup. Removal closes the gap
// (it renumbers the later elements, so it costs O(Count - position)). Failed lookups and
// duplicate keys throw KeyError. An empty key means the element has no key.
//
// The key index is an open-addressing table of (hash, position) pairs: each slot keeps its
// key's hash, so neither growing nor renumbering hashes a key again, and a probe compares
// texts only when the hashes match.
template <typename T>
class KeyedCollection {
 public:
  explicit KeyedCollection(KeyCompare compare = KeyCompare::CaseBlind) : compare_(compare) {}

  int Count() const { return static_cast<int>(slots_.size()); }
  KeyCompare Compare() const { return compare_; }

  // Room for `count` elements without growing again.
  void Reserve(int count) {
    if (count <= 0) {
      return;
    }
    EnsureIndex();
    slots_.reserve(static_cast<std::size_t>(count));
    std::size_t size = kFirstTable;
    while (size < static_cast<std::size_t>(count) * 2) {
      size *= 2;
    }
    if (size > table_.size()) {
      Rebuild(size);
    }
  }

  // Room for `count` elements in position order; the key index grows as keys come.
  void ReserveSlots(int count) {
    if (count > 0) {
      slots_.reserve(static_cast<std::size_t>(count));
    }
  }

  // Appends `value` under `key`; throws KeyError::DuplicateKey and changes nothing when the
  // key is already there.
  T& Add(T value, const QString& key = QString()) {
    T* added = TryAdd(std::move(value), key);
    if (added == nullptr) {
      throw KeyError::DuplicateKey(key);
    }
    return *added;
  }

  // Appends `value` under `key`, which the caller knows no element has (the children of one
  // folder): the key enters the index only when a later keyed call needs it, so a list
  // that is only read by position never hashes its keys.
  T& AddUnique(T value, const QString& key) {
    slots_.push_back(Slot{key, QString(), 0, std::move(value)});
    ++pending_;
    return slots_.back().value;
  }

  // As Add, but a key already there returns nullptr (changing nothing) instead of throwing.
  T* TryAdd(T value, const QString& key = QString()) {
    EnsureIndex();
    Slot slot{key, QString(), 0, std::move(value)};
    if (!key.isEmpty()) {
      slot.folded = Fold(key);
      slot.hash = qHash(slot.folded);
      if (FindEntry(slot.folded, slot.hash) != kNone) {
        return nullptr;
      }
      if ((keyed_ + 1) * 2 > table_.size()) {
        Rebuild(table_.empty() ? kFirstTable : table_.size() * 2);
      }
    }
    slots_.push_back(std::move(slot));
    if (!key.isEmpty()) {
      Place(HashOf(slots_.size() - 1), slots_.size() - 1);
      ++keyed_;
    }
    return &slots_.back().value;
  }

  // 1-based position.
  T& Item(int position) { return slots_[Slot0(position)].value; }
  const T& Item(int position) const { return slots_[Slot0(position)].value; }
  T& Item(const QString& key) { return slots_[SlotOf(key)].value; }
  const T& Item(const QString& key) const { return slots_[SlotOf(key)].value; }

  // The element with `key`, or nullptr: for callers that treat a missing key as a case of their own.
  T* Find(const QString& key) {
    const std::size_t entry = Lookup(key);
    return entry == kNone ? nullptr : &slots_[table_[entry].position].value;
  }
  bool Contains(const QString& key) const { return Lookup(key) != kNone; }

  void Remove(int position) { Erase(Slot0(position)); }
  void Remove(const QString& key) { Erase(SlotOf(key)); }

  // Removes the elements at these 1-based positions (each at most once, any order): what
  // removing them one by one from the last to the first leaves, in one pass.
  void RemovePositions(std::vector<int> positions) {
    if (positions.empty()) {
      return;
    }
    std::sort(positions.begin(), positions.end());
    for (const int position : positions) {
      Slot0(position);  // throws for a missing position, removing nothing
    }
    // The table is rebuilt below: slots still waiting for it are indexed only if they stay.
    const std::size_t firstPending = slots_.size() - pending_;
    pending_ = 0;
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (next < positions.size() && static_cast<std::size_t>(positions[next]) == i + 1) {
        while (next < positions.size() && static_cast<std::size_t>(positions[next]) == i + 1) {
          ++next;
        }
        if (i < firstPending && !slots_[i].folded.isEmpty()) {
          --keyed_;
        }
        continue;
      }
      if (kept != i) {
        slots_[kept] = std::move(slots_[i]);
      }
      if (i >= firstPending) {
        Fill(slots_[kept]);
      }
      ++kept;
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end());
    std::size_t size = kFirstTable;
    while (size < keyed_ * 2) {
      size *= 2;
    }
    Rebuild(size);
  }

  void Clear() {
    slots_.clear();
    table_.clear();
    keyed_ = 0;
    pending_ = 0;
  }

  // Iteration in position order.
  auto begin() { return Values(slots_.begin()); }
  auto end() { return Values(slots_.end()); }

 private:
  static constexpr std::size_t kNone = SIZE_MAX;
  static constexpr std::size_t kFirstTable = 16;

  struct Slot {
    QString key;
    // The key as matched, empty when the element has none, and its hash; filled late for
    // an element added by AddUnique (see EnsureIndex).
    mutable QString folded;
    mutable std::size_t hash;
    T value;
  };
  struct Entry {
    std::size_t hash = 0;
    std::size_t position = kNone;  // 0-based slot, kNone for a free entry
  };

  std::size_t HashOf(std::size_t slot) const { return slots_[slot].hash; }

  // Folds and hashes a slot's key and counts it as keyed.
  void Fill(const Slot& slot) const {
    if (!slot.key.isEmpty()) {
      slot.folded = Fold(slot.key);
      slot.hash = qHash(slot.folded);
      ++keyed_;
    }
  }

  // Enters the keys of the slots added by AddUnique into the table. Logically const: the
  // table is a cache of the keys the slots hold.
  void EnsureIndex() const {
    if (pending_ == 0) {
      return;
    }
    for (std::size_t i = slots_.size() - pending_; i < slots_.size(); ++i) {
      Fill(slots_[i]);
    }
    pending_ = 0;
    std::size_t size = std::max(kFirstTable, table_.size());
    while (size < keyed_ * 2) {
      size *= 2;
    }
    Rebuild(size);
  }

  QString Fold(const QString& key) const {
    return compare_ == KeyCompare::Exact ? key : key.toCaseFolded();
  }

  std::size_t Slot0(int position) const {
    if (position < 1 || position > Count()) {
      throw KeyError::MissingPosition(position);
    }
    return static_cast<std::size_t>(position - 1);
  }

  // The table entry of `key`, or kNone.
  std::size_t Lookup(const QString& key) const {
    EnsureIndex();
    if (keyed_ == 0 || key.isEmpty()) {
      return kNone;
    }
    const QString folded = Fold(key);
    return FindEntry(folded, qHash(folded));
  }

  std::size_t FindEntry(const QString& folded, std::size_t hash) const {
    if (table_.empty()) {
      return kNone;
    }
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Entry& entry = table_[at];
      if (entry.position == kNone) {
        return kNone;
      }
      if (entry.hash == hash && slots_[entry.position].folded == folded) {
        return at;
      }
    }
  }

  // The table entry that points at `position`.
  std::size_t EntryOf(std::size_t hash, std::size_t position) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash & mask;
    while (table_[at].position != position) {
      at = (at + 1) & mask;
    }
    return at;
  }

  std::size_t SlotOf(const QString& key) const {
    const std::size_t entry = Lookup(key);
    if (entry == kNone) {
      throw KeyError::MissingKey(key);
    }
    return table_[entry].position;
  }

  void Place(std::size_t hash, std::size_t position) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash & mask;
    while (table_[at].position != kNone) {
      at = (at + 1) & mask;
    }
    table_[at] = Entry{hash, position};
  }

  void Rebuild(std::size_t size) const {
    table_.assign(size, Entry{});
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].folded.isEmpty()) {
        Place(slots_[i].hash, i);
      }
    }
  }

  // Backward-shift deletion: later entries of the run move into the hole unless their home
  // lies between the hole and them, so no probe run is cut short.
  void EraseEntry(std::size_t hole) {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; table_[next].position != kNone; next = (next + 1) & mask) {
      const std::size_t home = table_[next].hash & mask;
      const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (!homeAfterHole) {
        table_[hole] = table_[next];
        hole = next;
      }
    }
    table_[hole] = Entry{};
    --keyed_;
  }

  void Erase(std::size_t slot) {
    EnsureIndex();
    if (!slots_[slot].folded.isEmpty()) {
      EraseEntry(EntryOf(slots_[slot].hash, slot));
    }
    for (std::size_t i = slot + 1; i < slots_.size(); ++i) {
      if (!slots_[i].folded.isEmpty()) {
        table_[EntryOf(slots_[i].hash, i)].position = i - 1;
      }
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(slot));
  }

  template <typename It>
  struct ValueIterator {
    It it;
    T& operator*() const { return it->value; }
    ValueIterator& operator++() {
      ++it;
      return *this;
    }
    bool operator!=(const ValueIterator& other) const { return it != other.it; }
  };
  template <typename It>
  static ValueIterator<It> Values(It it) {
    return ValueIterator<It>{it};
  }

  KeyCompare compare_;
  std::vector<Slot> slots_;
  mutable std::vector<Entry> table_;
  mutable std::size_t keyed_ = 0;
  mutable std::size_t pending_ = 0;  // the last slots, added by AddUnique and not in table_
};
