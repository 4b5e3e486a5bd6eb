#include "FolderStep.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace {
// How long an open waits in all for descriptors before the folder counts as unreadable.
constexpr int kDescriptorWaits = 2000;  // of 1 ms
}  // namespace

int FolderStep::Open(int parent, const char* name, const GiveBack& giveBack) {
  for (int waits = 0;;) {
    errno = 0;
    const int handle = context_.lister.Open(parent, name);
    if (handle != DirectoryLister::kNoFolder) {
      return handle;
    }
    if ((errno != EMFILE && errno != ENFILE) || context_.Stopping()) {
      return handle;
    }
    if (giveBack && giveBack()) {
      continue;
    }
    if (++waits > kDescriptorWaits) {
      return handle;
    }
    // Another thread of the scan gives its descriptors back as its folders end.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

FolderStep::Outcome FolderStep::Read(int handle, std::uint32_t folder, const FolderIdentity* parent,
                                     const OnPath& onPath) {
  Outcome outcome;
  listing_.Clear();
  DirectoryLister& lister = context_.lister;
  if (handle == DirectoryLister::kNoFolder || !lister.Identify(handle, identity_)) {
    outcome.complete = false;
    context_.counters.Add(0);
    return outcome;
  }
  const bool otherDevice = parent == nullptr || parent->device != identity_.device;
  const bool otherMount = otherDevice || identity_.mount == 0 || parent->mount != identity_.mount;
  if (!(otherMount && onPath(identity_)) && !(otherDevice && lister.IsPseudoFileSystem(handle))) {
    outcome.entered = true;
    outcome.complete = lister.Read(handle, listing_, context_.detail, &context_.stop);
    std::size_t kept = 0;
    std::uint64_t seen = 0;
    for (const FolderEntry& entry : listing_.entries) {
      if (entry.isFolder) {
        listing_.entries[kept++] = entry;
      } else if (entry.links > 1) {
        links_.push_back(HardLink{static_cast<std::uint64_t>(identity_.device), entry.inode, entry.size, folder});
        seen += entry.size;
      } else {
        outcome.files += entry.size;
        seen += entry.size;
      }
    }
    listing_.entries.resize(kept);
    context_.counters.Add(seen);
    if (links_.size() >= kHardLinksHeld) {
      FlushHardLinks();
    }
    return outcome;
  }
  context_.counters.Add(0);
  return outcome;
}
