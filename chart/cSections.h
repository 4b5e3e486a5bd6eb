#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "KeyedCollection.h"
#include "cSection.h"

// The ordered, keyed list of pie slices. Positions run from 1 to Count() in the order of
// adding; each element may carry a key, unique within the list. Elements are shared: Add and
// Item hand out the very record the list holds, so writing its properties changes the list.
// Failed lookups and duplicate keys throw KeyError and leave the list unchanged.
class cSections {
 public:
  // Keys compare case-blind by default; folder keys on Linux need KeyCompare::Exact.
  explicit cSections(KeyCompare compare = KeyCompare::CaseBlind);

  // Appends a new record with these values at position Count() + 1 under `key`. An empty key
  // is accepted (the element then has no lookup key). Throws KeyError::DuplicateKey when
  // another element has `key`; the new record is discarded then.
  std::shared_ptr<cSection> Add(double size, std::int32_t color, QString text, QString key);
  // As Add, for a `key` that the caller knows no element has (the children of one folder and
  // the folder itself): nothing is checked, and the key is indexed only when a later lookup,
  // keyed Add or Remove needs it. Lookups by the key then work as after Add.
  std::shared_ptr<cSection> AddUnique(double size, std::int32_t color, QString text, QString key);

  // Order 1 sorts by Size, smallest first, by exchanging the four property values between
  // records; keys stay with their positions. Equal sizes end in the quicksort's own order,
  // not in adding order. Any other order leaves the list unchanged.
  void Sort(std::int32_t eOrder);

  // The element at a 1-based position, or the one added under `key`. Throws KeyError.
  std::shared_ptr<cSection> Item(int position) const;
  std::shared_ptr<cSection> Item(const QString& key) const;

  int Count() const { return colSections.Count(); }
  // Room for `count` elements, so that adding that many grows nothing.
  void Reserve(int count);
  KeyCompare Compare() const { return colSections.Compare(); }

  // Removes the element at `position` or with `key`; later elements move up by one.
  // Throws KeyError and removes nothing when there is no such element.
  void Remove(int position);
  void Remove(const QString& key);
  // Removes the elements at these positions, as removing them one by one from the last to
  // the first would. Throws KeyError and removes nothing when one position is missing.
  void RemovePositions(std::vector<int> positions);

  // Iteration in position order, yielding std::shared_ptr<cSection>.
  auto begin() { return colSections.begin(); }
  auto end() { return colSections.end(); }

 private:
  // The record at a position, without a share of its ownership: the sort reads it often.
  cSection& At(int position) const;

  KeyedCollection<std::shared_ptr<cSection>> colSections;
};
