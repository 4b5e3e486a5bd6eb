// The subfolder listing and the name sort of cNodePopulater.
#include <QCollator>
#include <QCollatorSortKey>

#include <cmath>
#include <utility>
#include <vector>

#include "FileName.h"
#include "cNodePopulater.h"

std::int32_t cNodePopulater::GetSubFolders(const QString& sFolder, QStringList& asNames) {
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

using SortEntry = std::pair<QCollatorSortKey, QString>;

// Hoare partition quicksort with the middle pivot (halves to even). Recursing into the
// smaller part and looping on the larger keeps the depth logarithmic; the parts are
// disjoint, so the result is that of the plain recursion.
void SortRange(std::vector<SortEntry>& a, std::int64_t first, std::int64_t last) {
  while (first < last) {
    const auto middle = static_cast<std::int64_t>(std::nearbyint((static_cast<double>(first) + last) / 2.0));
    const QCollatorSortKey pivot = a[static_cast<std::size_t>(middle)].first;
    std::int64_t i = first;
    std::int64_t j = last;
    while (i <= j) {
      while (a[static_cast<std::size_t>(i)].first.compare(pivot) < 0 && i < last) {
        ++i;
      }
      while (pivot.compare(a[static_cast<std::size_t>(j)].first) < 0 && j > first) {
        --j;
      }
      if (i <= j) {
        std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (j - first < last - i) {
      if (first < j) {
        SortRange(a, first, j);
      }
      first = i;
    } else {
      if (i < last) {
        SortRange(a, i, last);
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
  // Sort keys make each comparison a byte compare instead of a full collation.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<std::size_t>(lLast - lFirst + 1));
  for (std::int32_t i = lFirst; i <= lLast; ++i) {
    const QString& name = asNames.at(i);
    entries.emplace_back(collator.sortKey(FileName::ForDisplay(name)), name);
  }
  SortRange(entries, 0, static_cast<std::int64_t>(entries.size()) - 1);
  for (std::int32_t i = lFirst; i <= lLast; ++i) {
    asNames[i] = std::move(entries[static_cast<std::size_t>(i - lFirst)].second);
  }
}
