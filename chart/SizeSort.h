#pragma once

#include <utility>
#include <vector>

// The size sort of cSections (order 1, smallest first) over positions lFirst to lLast of any
// list: `size(i)` reads the size at position i, `exchange(i, j)` swaps all values of two
// positions. Equal sizes end in the quicksort's own order, so every list sorted with it
// orders ties alike.
//
// The quicksort's two calls per range (left part first, then right) run from an explicit
// stack rather than the call stack: the exchanges come in exactly the recursive order, but a
// badly split list of many thousand folders cannot overflow the thread's stack.
namespace SizeSort {

// The middle of two positions, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
inline int MiddlePosition(int lFirst, int lLast) {
  const long long sum = static_cast<long long>(lFirst) + lLast;
  long long middle = sum / 2;
  if (sum % 2 != 0 && middle % 2 != 0) {
    ++middle;
  }
  return static_cast<int>(middle);
}

template <typename SizeAt, typename Exchange>
void Sort(int lFirst, int lLast, SizeAt&& size, Exchange&& exchange) {
  if (lFirst > lLast) {
    return;
  }
  std::vector<std::pair<int, int>> pending{{lFirst, lLast}};
  while (!pending.empty()) {
    const auto [first, last] = pending.back();
    pending.pop_back();
    const double pivot = size(MiddlePosition(first, last));
    int i = first;
    int j = last;
    while (i <= j) {
      while (i < last && size(i) < pivot) {
        ++i;
      }
      while (j > first && pivot < size(j)) {
        --j;
      }
      if (i <= j) {
        if (i != j) {  // a position would receive its own values
          exchange(i, j);
        }
        ++i;
        --j;
      }
    }
    // Pushed right first so that the left part is sorted first.
    if (i < last) {
      pending.emplace_back(i, last);
    }
    if (first < j) {
      pending.emplace_back(first, j);
    }
  }
}

}  // namespace SizeSort
