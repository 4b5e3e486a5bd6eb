#include "LargestFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "FileName.h"
#include "ParallelSlices.h"

namespace {
// Looking an entry up costs a few microseconds: a thread pays for itself from a few thousand.
constexpr std::size_t kLookUpsPerThread = 4096;
// A look-up is a system call that mostly waits in the file system, not a share of a core's
// work like the sorts' helpers: the tooltip takes one thread a core (100,000 files: 43 ms on
// 15 cores against 51 ms on 8).
constexpr int kMostLookUpThreads = 64;

// Largest first; equal sizes by name in byte order, so that the order is the same every time.
struct Larger {
  const FolderListing& listing;
  bool operator()(const FolderEntry* a, const FolderEntry* b) const {
    if (a->size != b->size) {
      return a->size > b->size;
    }
    return std::strcmp(listing.Name(*a), listing.Name(*b)) < 0;
  }
};

// The sizes of a FoldersOnly listing, looked up on several threads in a large folder (the
// tooltip waits for them); false when the lister cannot look entries up apart.
bool LookUpSizes(DirectoryLister& lister, int folder, FolderListing& listing) {
  const std::size_t count = listing.entries.size();
  const int threads = ParallelThreads(count, kLookUpsPerThread, kMostLookUpThreads);
  std::vector<std::uint32_t> skipped(static_cast<std::size_t>(threads), 0);
  std::atomic<bool> able{true};
  ParallelSlices(count, threads, [&](std::size_t slice, std::size_t begin, std::size_t end) {
    if (!lister.LookUp(folder, listing, begin, end, skipped[slice])) {
      able.store(false);
    }
  });
  for (const std::uint32_t s : skipped) {
    listing.skipped += s;
  }
  return able.load();
}
}  // namespace

LargestFiles LargestFiles::Read(DirectoryLister& lister, const QString& path, std::vector<Link> elsewhere, int most,
                                const std::atomic<bool>* stop) {
  LargestFiles result;
  const QByteArray bytes = FileName::ToBytes(path);
  int folder = lister.Open(DirectoryLister::kNoFolder, bytes.constData());
  if (folder == DirectoryLister::kNoFolder) {
    return result;
  }
  FolderIdentity identity;
  const bool identified = lister.Identify(folder, identity);
  FolderListing listing;
  bool listed = lister.Read(folder, listing, ListingDetail::FoldersOnly, stop);
  // A listing that failed midway still shows what it read, with the sizes looked up.
  const bool stopped = stop != nullptr && stop->load();
  if (!stopped && !LookUpSizes(lister, folder, listing)) {
    // A lister that cannot look entries up apart lists the folder again, from its start.
    lister.Close(folder);
    folder = lister.Open(DirectoryLister::kNoFolder, bytes.constData());
    if (folder == DirectoryLister::kNoFolder) {
      return result;
    }
    listed = lister.Read(folder, listing, ListingDetail::Sizes, stop);
  }
  lister.Close(folder);
  const auto device = static_cast<std::uint64_t>(identity.device);

  std::vector<const FolderEntry*> counted;
  counted.reserve(listing.entries.size());
  std::vector<const FolderEntry*> linked;  // several hard links, counted here
  for (const FolderEntry& entry : listing.entries) {
    if (entry.isFolder || entry.links == 0) {
      continue;  // a folder, or a file gone since it was listed
    }
    if (entry.links > 1 && entry.inode != 0) {
      if (identified && std::binary_search(elsewhere.begin(), elsewhere.end(), Link{device, entry.inode})) {
        continue;
      }
      linked.push_back(&entry);
    } else {
      counted.push_back(&entry);
    }
  }
  // One name a file: the first in byte order of those it has here.
  std::sort(linked.begin(), linked.end(), [&listing](const FolderEntry* a, const FolderEntry* b) {
    return a->inode != b->inode ? a->inode < b->inode : std::strcmp(listing.Name(*a), listing.Name(*b)) < 0;
  });
  for (std::size_t i = 0; i < linked.size(); ++i) {
    if (i == 0 || linked[i]->inode != linked[i - 1]->inode) {
      counted.push_back(linked[i]);
    }
  }

  result.count = counted.size();
  const auto shown = static_cast<std::size_t>(std::clamp<long long>(most, 0, static_cast<long long>(counted.size())));
  std::partial_sort(counted.begin(), counted.begin() + static_cast<std::ptrdiff_t>(shown), counted.end(),
                    Larger{listing});
  result.files.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    const FolderEntry& entry = *counted[i];
    result.files.push_back(File{FileName::FromBytes(listing.Name(entry), entry.nameLength), entry.size});
  }
  result.complete = listed && !stopped && listing.skipped == 0;
  return result;
}
