#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

#include "KeyError.h"

// How a keyed collection matches keys. Case-blind is the default; folder paths on Linux
// tell letter case apart, so collections keyed by them use Exact.
enum class KeyCompare { CaseBlind, Exact };

// Elements at positions 1 to Count() in adding order, each with an optional text key that is
// unique within the collection. Lookup by key is a hash lookup. Removal closes the gap
// (it renumbers the later elements, so it costs O(Count)). Failed lookups and duplicate keys
// throw KeyError. An empty key means the element has no key.
template <typename T>
class KeyedCollection {
 public:
  explicit KeyedCollection(KeyCompare compare = KeyCompare::CaseBlind) : compare_(compare) {}

  int Count() const { return static_cast<int>(slots_.size()); }
  KeyCompare Compare() const { return compare_; }

  // Appends `value` under `key`; throws KeyError::DuplicateKey and changes nothing when the
  // key is already there.
  T& Add(T value, const QString& key = QString()) {
    if (!key.isEmpty()) {
      const QString folded = Fold(key);
      if (index_.contains(folded)) {
        throw KeyError::DuplicateKey(key);
      }
      index_.insert(folded, slots_.size());
    }
    slots_.push_back(Slot{key, std::move(value)});
    return slots_.back().value;
  }

  // 1-based position.
  T& Item(int position) { return slots_[Slot0(position)].value; }
  const T& Item(int position) const { return slots_[Slot0(position)].value; }
  T& Item(const QString& key) { return slots_[SlotOf(key)].value; }
  const T& Item(const QString& key) const { return slots_[SlotOf(key)].value; }

  // The element with `key`, or nullptr: for callers that treat a missing key as a case of their own.
  T* Find(const QString& key) {
    const auto it = index_.constFind(Fold(key));
    return it == index_.cend() ? nullptr : &slots_[*it].value;
  }
  bool Contains(const QString& key) const { return index_.contains(Fold(key)); }

  void Remove(int position) { Erase(Slot0(position)); }
  void Remove(const QString& key) { Erase(SlotOf(key)); }

  void Clear() {
    slots_.clear();
    index_.clear();
  }

  // Iteration in position order.
  auto begin() { return Values(slots_.begin()); }
  auto end() { return Values(slots_.end()); }

 private:
  struct Slot {
    QString key;
    T value;
  };

  QString Fold(const QString& key) const {
    return compare_ == KeyCompare::Exact ? key : key.toCaseFolded();
  }

  std::size_t Slot0(int position) const {
    if (position < 1 || position > Count()) {
      throw KeyError::MissingPosition(position);
    }
    return static_cast<std::size_t>(position - 1);
  }

  std::size_t SlotOf(const QString& key) const {
    const auto it = index_.constFind(Fold(key));
    if (it == index_.cend()) {
      throw KeyError::MissingKey(key);
    }
    return *it;
  }

  void Erase(std::size_t slot) {
    if (!slots_[slot].key.isEmpty()) {
      index_.remove(Fold(slots_[slot].key));
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(slot));
    for (std::size_t i = slot; i < slots_.size(); ++i) {
      if (!slots_[i].key.isEmpty()) {
        index_[Fold(slots_[i].key)] = i;
      }
    }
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
  QHash<QString, std::size_t> index_;
};
