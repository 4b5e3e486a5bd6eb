/*
 * Reads one folder and sorts what it finds: subfolder entries stay in the listing, singly linked
 * files are summed, and hard links are queued for the scan. A failed open, a foreign device and a
 * loop are ruled out before the read, and each of those returns leaves the folder not entered with
 * 0 bytes. The root has to come first, because its call sets the device that later folders are
 * compared with.
 */
#include "FolderStep.h"

#include <algorithm>
#include <cerrno>

FolderStep::Outcome FolderStep::ListFolder(int handle, int openError, std::uint32_t folder,
                                           const FolderIdentity* parent, const OnPath& onPath) {
  Outcome outcome;
  listing_.Clear();
  DirectoryLister& lister = context_.lister;
  if (handle == DirectoryLister::kNoFolder || !lister.Identify(handle, identity_)) {
    outcome.complete = false;
    outcome.error = handle == DirectoryLister::kNoFolder ? openError : errno;
    counters_.Add(0);
    return outcome;
  }
  if (parent == nullptr) {
    context_.rootDevice = identity_.device;
    if (lister.IsPseudoFileSystem(handle)) {
      counters_.Add(0);
      return outcome;
    }
  } else if (identity_.device != context_.rootDevice) {
    outcome.otherFileSystem = true;
    outcome.foreign = lister.OtherFileSystem(handle, *parent);
    counters_.Add(0);
    return outcome;
  } else if ((identity_.mount == 0 || parent->mount != identity_.mount) && onPath(identity_)) {
    counters_.Add(0);
    return outcome;
  }
  outcome.entered = true;
  // Cleared so that a failed read that sets no errno is reported as EIO and not as an older error.
  errno = 0;
  outcome.complete = lister.Read(handle, listing_, context_.detail, &context_.stop);
  // A read cut short by a stop stays incomplete but carries no error.
  if (!outcome.complete && !context_.Stopping()) {
    outcome.error = errno != 0 ? errno : EIO;
  }
  outcome.skipped = listing_.skipped != 0;
  std::size_t kept = 0;
  ByteTotal single = 0;
  const std::size_t linksBefore = links_.size();
  try {
    for (const FolderEntry& entry : listing_.entries) {
      if (entry.isFolder) {
        // Compacts in place: kept never passes the entry being read, so no unread entry is
        // overwritten.
        listing_.entries[kept++] = entry;
      } else if (entry.links > 1) {
        links_.push_back(HardLink{static_cast<std::uint64_t>(identity_.device), entry.inode, entry.size, folder});
      } else {
        single += entry.size;
      }
    }
  } catch (...) {
    links_.resize(linksBefore);  // the folder is read again from the start
    throw;
  }
  outcome.files = single;
  listing_.entries.resize(kept);
  // A hard-linked file counts once the scan knows where: progress never runs ahead of the total.
  counters_.Add(static_cast<std::uint64_t>(std::min<ByteTotal>(single, UINT64_MAX)));
  if (links_.size() >= kHardLinksHeld) {
    FlushHardLinks();
  }
  return outcome;
}
