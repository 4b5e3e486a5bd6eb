#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "DirectoryLister.h"
#include "FolderInfo.h"
#include "ScanContext.h"

// The one step that both walks take for each folder: open it, identify it, apply the entry
// rules, read its entries, split them into files and subfolders and count them.
//
// A folder is listed unless it cannot be opened, lies on another device than the scan's
// root (another file system, a btrfs subvolume or snapshot: whenever it was mounted, before
// or during the scan, as `du -x` decides), is a root on a kernel pseudo file system, or has
// the device and inode of one of its own ancestors (a bind mount that loops); then it counts
// as an empty folder without subfolders. Only a
// directory is a folder: a symbolic link counts its own size and is never followed. A file
// with more than one hard link is left out of the folder's sum and handed to the scan's
// hard-link rule instead.
class FolderStep {
 public:
  // True when `identity` is that of one of the folder's ancestors.
  using OnPath = std::function<bool(const FolderIdentity& identity)>;

  struct Outcome {
    bool entered = false;   // listed
    bool complete = true;   // opened and read in full
    int error = 0;          // why it was not: errno of the failed open or listing
    bool skipped = false;   // listed, but entries in it could not be looked at
    bool otherFileSystem = false;  // on another device than the root: not entered
    ForeignMount foreign;          // what it is, when otherFileSystem
    ByteTotal files = 0;    // bytes of the files counted in this folder
  };

  // Counts what it reads in the counters of the walking thread in `slot`.
  FolderStep(ScanContext& context, int slot) : context_(context), counters_(context.Slot(slot)) {}

  // Reads the folder of `handle` (kNoFolder when its open failed with errno `openError`) with
  // id `folder` below the folder `parent` (null for the scan's root). After it, Subfolders()
  // lists the subfolders' names. The handle stays open. `onPath` is asked only where the
  // folder lies on another mount than its parent: only there can a folder repeat one of its
  // ancestors. Throws nothing but std::bad_alloc, having changed no total.
  Outcome ListFolder(int handle, int openError, std::uint32_t folder, const FolderIdentity* parent,
                     const OnPath& onPath);

  const FolderListing& Subfolders() const { return listing_; }
  // Frees the listing's buffers once a wide folder has made them far larger than most
  // folders need: kept, one folder's 100,000 entries would stay for the rest of the scan.
  void ReleaseWideListing() {
    if (listing_.entries.capacity() > kKeptEntries || listing_.names.capacity() > kKeptNameBytes) {
      listing_ = FolderListing();
    }
  }
  // The ids this walking thread gives the folders it finds.
  ScanContext::IdBlock ids;
  const FolderIdentity& Identity() const { return identity_; }
  // Hands the hard links seen so far to the scan.
  void FlushHardLinks() { context_.AddHardLinks(links_); }

 private:
  // Hard links are handed to the scan in batches of this many, so its shared table is
  // locked once a batch rather than once a link.
  static constexpr std::size_t kHardLinksHeld = 4096;
  // Listing buffers up to this size stay for the next folder (128 KiB of entries).
  static constexpr std::size_t kKeptEntries = 4096;
  static constexpr std::size_t kKeptNameBytes = 128 * 1024;

  ScanContext& context_;
  SlotCounters& counters_;
  FolderListing listing_;
  FolderIdentity identity_;
  std::vector<HardLink> links_;
};
