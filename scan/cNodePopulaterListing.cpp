// The subfolder listing and the name sort of cNodePopulater.
#include <QCollator>
#include <QCollatorSortKey>

#include <utility>
#include <vector>

#include "FileName.h"
#include "cNodePopulater.h"

std::int32_t cNodePopulater::GetSubFolders(const QString& sFolder, QStringList& asNames) {
  // The scan's entry rule: a folder it counted as empty without listing it (a pseudo file
  // system, a loop, a folder it could not open) has no subfolders here either.
  const std::optional<FolderInfo::Values> record = colFolderInfo.Find(sFolder);
  if (record && !record->entered) {
    return 0;
  }
  const int folder = lister_->Open(DirectoryLister::kNoFolder, FileName::ToBytes(sFolder).constData());
  if (folder == DirectoryLister::kNoFolder) {
    return 0;
  }
  FolderListing listing;
  lister_->Read(folder, listing, ListingDetail::FoldersOnly);
  lister_->Close(folder);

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

// Hoare partition quicksort with the middle pivot over the absolute positions `first` to
// `last` of `a`, which holds at slot (position - base) an index into `keys`. Recursing into
// the smaller part and looping on the larger keeps the depth logarithmic; the parts are
// disjoint, so the result is that of the plain recursion.
void SortRange(const std::vector<QCollatorSortKey>& keys, std::vector<std::int32_t>& a, std::int64_t base,
               std::int64_t first, std::int64_t last) {
  const auto slot = [&](std::int64_t at) -> std::int32_t& { return a[static_cast<std::size_t>(at - base)]; };
  const auto key = [&](std::int64_t at) -> const QCollatorSortKey& {
    return keys[static_cast<std::size_t>(slot(at))];
  };
  while (first < last) {
    // The pivot is fixed by its key: later exchanges do not change it.
    const QCollatorSortKey& pivot = key(Middle(first, last));
    std::int64_t i = first;
    std::int64_t j = last;
    while (i <= j) {
      while (key(i).compare(pivot) < 0 && i < last) {
        ++i;
      }
      while (pivot.compare(key(j)) < 0 && j > first) {
        --j;
      }
      if (i <= j) {
        std::swap(slot(i), slot(j));
        ++i;
        --j;
      }
    }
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

}  // namespace

void cNodePopulater::SortNames(QStringList& asNames, std::int32_t lFirst, std::int32_t lLast) {
  if (lFirst >= lLast || lFirst < 0 || lLast >= asNames.size()) {
    return;
  }
  // Sort keys make each comparison a byte compare instead of a full collation. The names are
  // case-folded first: the collator of the C and POSIX locales ignores its case setting, and
  // folding gives every locale the same meaning of "without regard to letter case".
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto count = static_cast<std::size_t>(lLast - lFirst + 1);
  std::vector<QCollatorSortKey> keys;
  std::vector<std::int32_t> order(count);
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const QString& name = asNames.at(lFirst + static_cast<qsizetype>(i));
    keys.push_back(collator.sortKey(FileName::ForDisplay(name).toCaseFolded()));
    order[i] = static_cast<std::int32_t>(i);
  }
  SortRange(keys, order, lFirst, lFirst, lLast);
  QStringList sorted;
  sorted.reserve(static_cast<qsizetype>(count));
  for (const std::int32_t at : order) {
    sorted.append(asNames.at(lFirst + at));
  }
  for (std::size_t i = 0; i < count; ++i) {
    asNames[lFirst + static_cast<qsizetype>(i)] = sorted.at(static_cast<qsizetype>(i));
  }
}
