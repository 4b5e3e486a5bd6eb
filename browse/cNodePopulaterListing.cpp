// The subfolder listing and the name sort of cNodePopulater.

#include <algorithm>
#include <exception>
#include <functional>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "DisplayText.h"
#include "FileName.h"
#include "ParallelSlices.h"
#include "cNodePopulater.h"

std::int32_t cNodePopulater::GetSubFolders(const QString& sFolder, QStringList& asNames) {
  // The scan's entry rule: a folder it counted as empty without listing it (a pseudo file
  // system, a loop, a folder it could not open) has no subfolders here either.
  const std::optional<FolderInfo::Values> record = colFolderInfo.Find(sFolder);
  if (record && !record->entered) {
    return 0;
  }
  FolderListing listing;
  ListFolder(sFolder, listing);  // what a listing failing midway read still counts

  QStringList names;
  for (const FolderEntry& entry : listing.entries) {
    if (entry.isFolder) {
      names.append(FileName::FromBytes(listing.Name(entry), entry.nameLength));
    }
  }
  if (names.isEmpty()) {
    return 0;
  }
  if (names.size() > INT32_MAX) {
    names.resize(INT32_MAX);
  }
  const auto count = static_cast<std::int32_t>(names.size());
  SortNames(names, 0, count - 1);
  asNames = std::move(names);
  return count;
}

bool cNodePopulater::ListFolder(const QString& sFolder, FolderListing& listing) const {
  const int folder = lister_->Open(DirectoryLister::kNoFolder, FileName::ToBytes(sFolder).constData());
  if (folder == DirectoryLister::kNoFolder) {
    return false;
  }
  bool complete = false;
  try {
    complete = lister_->Read(folder, listing, ListingDetail::FoldersOnly);
  } catch (...) {
    lister_->Close(folder);
    throw;
  }
  lister_->Close(folder);
  return complete;
}

namespace {

// The middle of two absolute positions, a half going to the even neighbour (0 and 3 give 2,
// 1 and 2 give 2, 2 and 3 give 2).
std::int64_t Middle(std::int64_t first, std::int64_t last) {
  const std::int64_t sum = first + last;
  std::int64_t middle = sum / 2;
  if (sum % 2 != 0 && middle % 2 != 0) {
    ++middle;
  }
  return middle;
}

using Keys = NameKeyTable;
using Order = std::vector<std::int32_t>;

// One Hoare partition pass with the middle pivot over the absolute positions `first` to
// `last` of `a`, which holds at slot (position - base) an index into `keys`; leaves the
// scan positions in i and j.
void Partition(const Keys& keys, Order& a, std::int64_t base, std::int64_t first, std::int64_t last,
               std::int64_t& i, std::int64_t& j) {
  const auto slot = [&](std::int64_t at) -> std::int32_t& { return a[static_cast<std::size_t>(at - base)]; };
  const auto key = [&](std::int64_t at) { return static_cast<std::size_t>(slot(at)); };
  // The pivot is fixed by its key: later exchanges do not change it.
  const std::size_t pivot = key(Middle(first, last));
  i = first;
  j = last;
  while (i <= j) {
    while (keys.Compare(key(i), pivot) < 0 && i < last) {
      ++i;
    }
    while (keys.Compare(pivot, key(j)) < 0 && j > first) {
      --j;
    }
    if (i <= j) {
      std::swap(slot(i), slot(j));
      ++i;
      --j;
    }
  }
}

// The quicksort over `first` to `last`. Recursing into the smaller part and looping on the
// larger keeps the depth logarithmic; the parts are disjoint, so the result is that of the
// plain recursion.
void SortRange(const Keys& keys, Order& a, std::int64_t base, std::int64_t first, std::int64_t last) {
  while (first < last) {
    std::int64_t i = 0;
    std::int64_t j = 0;
    Partition(keys, a, base, first, last, i, j);
    if (j - first < last - i) {
      if (first < j) {
        SortRange(keys, a, base, first, j);
      }
      first = i;
    } else {
      if (i < last) {
        SortRange(keys, a, base, i, last);
      }
      last = j;
    }
  }
}

int Threads(std::size_t count) { return ParallelThreads(count); }

// Runs `left` on a thread of its own and `right` on this one; runs both here when no thread
// starts. A failure on either is raised here once both are done.
void Both(const std::function<void()>& left, const std::function<void()>& right) {
  std::exception_ptr failed;
  std::thread thread;
  try {
    thread = std::thread([&] {
      try {
        left();
      } catch (...) {
        failed = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    left();
    right();
    return;
  }
  std::exception_ptr mine;
  try {
    right();
  } catch (...) {
    mine = std::current_exception();
  }
  thread.join();
  if (mine) {
    std::rethrow_exception(mine);
  }
  if (failed) {
    std::rethrow_exception(failed);
  }
}

// The same order as SortRange: after a partition the two parts are disjoint and sorted
// independently, so sorting them on two threads changes nothing but the time.
void ParallelSortRange(const Keys& keys, Order& a, std::int64_t base, std::int64_t first, std::int64_t last,
                       int threads) {
  if (threads <= 1 || last - first + 1 < static_cast<std::int64_t>(kParallelFrom)) {
    SortRange(keys, a, base, first, last);
    return;
  }
  std::int64_t i = 0;
  std::int64_t j = 0;
  Partition(keys, a, base, first, last, i, j);
  const int leftThreads = threads / 2;
  Both(
      [&] {
        if (first < j) {
          ParallelSortRange(keys, a, base, first, j, leftThreads);
        }
      },
      [&] {
        if (i < last) {
          ParallelSortRange(keys, a, base, i, last, threads - leftThreads);
        }
      });
}

}  // namespace

std::vector<std::int32_t> cNodePopulater::NameOrder(std::size_t count, std::int64_t first,
                                                    const std::function<QString(std::size_t)>& nameAt) {
  // Sort keys make each comparison a byte compare instead of a full collation.
  const int threads = Threads(count);
  const Keys keys = DisplayText::NameKeys(count, nameAt);
  Order order(count);
  std::iota(order.begin(), order.end(), 0);
  if (count > 1) {
    ParallelSortRange(keys, order, first, first, first + static_cast<std::int64_t>(count) - 1, threads);
  }
  return order;
}

void cNodePopulater::SortNames(QStringList& asNames, std::int32_t lFirst, std::int32_t lLast) {
  if (lFirst >= lLast || lFirst < 0 || lLast >= asNames.size()) {
    return;
  }
  const auto count = static_cast<std::size_t>(lLast - lFirst + 1);
  const Order order =
      NameOrder(count, lFirst, [&](std::size_t i) { return asNames.at(lFirst + static_cast<qsizetype>(i)); });
  QStringList sorted;
  sorted.reserve(static_cast<qsizetype>(count));
  for (const std::int32_t at : order) {
    sorted.append(std::move(asNames[lFirst + at]));
  }
  for (std::size_t i = 0; i < count; ++i) {
    asNames[lFirst + static_cast<qsizetype>(i)] = std::move(sorted[static_cast<qsizetype>(i)]);
  }
}
