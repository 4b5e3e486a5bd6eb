/*
 * Builds slice records from their four values and leaves storage, lookup and removal to the keyed
 * collection, whose errors pass straight through to the caller.
 */
#include "cSections.h"

#include <utility>
#include <vector>

#include "SizeSort.h"

cSections::cSections(KeyCompare compare) : colSections(compare) {}

std::shared_ptr<cSection> cSections::Add(double size, std::int32_t color, QString text,
                                         QString key) {
  auto section = std::make_shared<cSection>();
  section->SetColor(color);
  section->SetSize(size);
  section->SetText(text);
  section->SetKey(key);
  // The key is held twice, in the record and in the collection, so a later SetKey on the record
  // does not change what Item(key) finds.
  colSections.Add(section, key);
  return section;
}

std::shared_ptr<cSection> cSections::AddUnique(double size, std::int32_t color, QString text, QString key) {
  auto section = std::make_shared<cSection>();
  section->SetColor(color);
  section->SetSize(size);
  section->SetText(text);
  section->SetKey(key);
  colSections.AddUnique(section, key);
  return section;
}

// The Key property travels with the swapped values while the lookup key stays: with sizes 5 ("a")
// and 2 ("b"), Item("a") afterwards gives the record of size 2 whose Key() is "b".
void cSections::Sort(std::int32_t eOrder) {
  if (eOrder == 1 && Count() != 0) {
    // Swaps values, not records: each position keeps its record and the key it was added under.
    SizeSort::Sort(
        1, Count(), [this](int i) { return At(i).Size(); }, [this](int i, int j) { At(i).SwapValues(At(j)); });
  }
}

std::shared_ptr<cSection> cSections::Item(int position) const { return colSections.Item(position); }

std::shared_ptr<cSection> cSections::Item(const QString& key) const {
  return colSections.Item(key);
}

void cSections::Remove(int position) { colSections.Remove(position); }

void cSections::Remove(const QString& key) { colSections.Remove(key); }

void cSections::RemovePositions(std::vector<int> positions) { colSections.RemovePositions(std::move(positions)); }

// The reference holds only as long as the list keeps that record.
cSection& cSections::At(int position) const { return *colSections.Item(position); }

// The records only: a list filled by AddUnique and read by position needs no key index.
void cSections::Reserve(int count) { colSections.ReserveSlots(count); }
