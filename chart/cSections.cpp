#include "cSections.h"

#include <utility>
#include <vector>

namespace {

// The middle of two positions, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
int MiddlePosition(int lFirst, int lLast) {
  const long long sum = static_cast<long long>(lFirst) + lLast;
  long long middle = sum / 2;
  if (sum % 2 != 0 && middle % 2 != 0) {
    ++middle;
  }
  return static_cast<int>(middle);
}

}  // namespace

cSections::cSections(KeyCompare compare) : colSections(compare) {}

std::shared_ptr<cSection> cSections::Add(double size, std::int32_t color, QString text,
                                         QString key) {
  auto section = std::make_shared<cSection>();
  section->SetColor(color);
  section->SetSize(size);
  section->SetText(text);
  section->SetKey(key);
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

void cSections::Sort(std::int32_t eOrder) {
  if (eOrder == 1 && Count() != 0) {
    SortRange(1, Count());
  }
}

std::shared_ptr<cSection> cSections::Item(int position) const { return colSections.Item(position); }

std::shared_ptr<cSection> cSections::Item(const QString& key) const {
  return colSections.Item(key);
}

void cSections::Remove(int position) { colSections.Remove(position); }

void cSections::Remove(const QString& key) { colSections.Remove(key); }

void cSections::RemovePositions(std::vector<int> positions) { colSections.RemovePositions(std::move(positions)); }

// A quicksort whose two calls per range (left part first, then right) run from an explicit
// stack rather than the call stack: the exchanges come in exactly the recursive order, but a
// badly split list of many thousand folders cannot overflow the thread's stack.
void cSections::SortRange(int lFirst, int lLast) {
  std::vector<std::pair<int, int>> pending{{lFirst, lLast}};
  while (!pending.empty()) {
    const auto [first, last] = pending.back();
    pending.pop_back();
    int i = 0;
    int j = 0;
    Partition(first, last, i, j);
    // Pushed right first so that the left part is sorted first.
    if (i < last) {
      pending.emplace_back(i, last);
    }
    if (first < j) {
      pending.emplace_back(first, j);
    }
  }
}

void cSections::Partition(int lFirst, int lLast, int& i, int& j) {
  const double pivot = At(MiddlePosition(lFirst, lLast)).Size();
  i = lFirst;
  j = lLast;
  while (i <= j) {
    while (i < lLast && At(i).Size() < pivot) {
      ++i;
    }
    while (j > lFirst && pivot < At(j).Size()) {
      --j;
    }
    if (i <= j) {
      Exchange(i, j);
      ++i;
      --j;
    }
  }
}

// Swaps values, not records: each position keeps its record and the key it was added under.
void cSections::Exchange(int i, int j) {
  if (i == j) {
    return;  // the record would receive its own values
  }
  cSection& a = At(i);
  cSection& b = At(j);
  a.SwapValues(b);
}

cSection& cSections::At(int position) const { return *colSections.Item(position); }

// The records only: a list filled by AddUnique and read by position needs no key index.
void cSections::Reserve(int count) { colSections.ReserveSlots(count); }
