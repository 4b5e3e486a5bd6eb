#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "DirectoryLister.h"
#include "FolderInfo.h"

// A folder of the walk (ScanNode) and what it holds: its 128-bit total, added to by the
// threads that finish its subfolders, and the descriptor kept open for the folders below it.

// A 128-bit sum that several threads add to without a lock; read once all adds are done.
struct ScanTotal {
  std::atomic<std::uint64_t> low{0};
  std::atomic<std::uint64_t> high{0};
  void Add(ByteTotal value) {
    const auto lo = static_cast<std::uint64_t>(value);
    auto hi = static_cast<std::uint64_t>(value >> 64);
    const std::uint64_t before = low.fetch_add(lo, std::memory_order_relaxed);
    if (before + lo < before) {
      ++hi;  // the low half carried
    }
    if (hi != 0) {
      high.fetch_add(hi, std::memory_order_relaxed);
    }
  }
  ByteTotal Load() const {
    return (static_cast<ByteTotal>(high.load(std::memory_order_relaxed)) << 64) | low.load(std::memory_order_relaxed);
  }
};

// An open folder kept for opening the folders below it; closed with the last reference, or
// earlier when the scan runs out of descriptors.
struct HeldFolder {
  HeldFolder(DirectoryLister& lister, int handle, std::atomic<int>& held) : lister(lister), handle(handle), held(held) {}
  ~HeldFolder() { Release(); }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  // Closes the descriptor; call with `mutex` held exclusively, or where no other thread can
  // use it.
  bool Release() {
    if (handle == DirectoryLister::kNoFolder) {
      return false;
    }
    lister.Close(handle);
    handle = DirectoryLister::kNoFolder;
    held.fetch_sub(1, std::memory_order_relaxed);
    return true;
  }
  DirectoryLister& lister;
  std::shared_mutex mutex;  // shared while folders are opened from it
  int handle;
  std::atomic<int>& held;
};

// A folder of the walk, and once it completes, its record on the way to the calling thread,
// which stores and frees it: a folder costs one allocation, its name none when it is short.
struct ScanNode {
  // Widest first, so that the node takes no padding.
  ScanNode* parent = nullptr;
  std::string name;  // within the parent; the whole key for the root
  std::shared_ptr<HeldFolder> parentFolder;  // the parent's descriptor, until this one opens
  std::weak_ptr<HeldFolder> held;            // its own, while kept for the folders below
  const void* mounts = nullptr;              // its place among the mount points below the root
  FolderIdentity identity;
  ScanTotal total;
  ScanNode* nextDone = nullptr;  // set as it completes, read by the calling thread
  std::uint32_t id = 0;
  int foreign = -1;  // another file system is mounted on it, or it lies on one
  std::uint32_t subfolders = 0;  // found in its listing
  int error = 0;
  std::atomic<std::uint32_t> unreadBelow{0};  // folders at or below it that could not be read
  std::atomic<int> pending{1};                // itself, plus one per unfinished subfolder
  // Set as it completes, read by the calling thread.
  std::uint32_t parentId = FolderInfo::kNoParent;
  std::uint32_t unreadCount = 0;  // folders at or below it that could not be read
  bool entered = false;
  bool hasSubFolders = false;
  bool unread = false;               // it could not be opened or listed in full
  std::atomic<bool> skipped{false};  // entries at or below it that could not be looked at
  std::uint8_t flags = 0;            // FolderInfo::Flag
};
static_assert(sizeof(ScanNode) <= 168, "a node of the walk takes no padding");

// The subfolders of one listed folder whose nodes are not made yet: their names, their ids
// (from `firstId` on, in listing order) and the folder's descriptor, which they are opened
// from. A node is made only as a worker takes its folder, so that a folder of 100,000
// subfolders costs their names while they wait, not 100,000 nodes. Freed with the last node
// made from it.
struct ScanBatch {
  ScanNode* parent = nullptr;
  std::shared_ptr<HeldFolder> folder;
  std::vector<char> names;             // each followed by a NUL
  std::vector<std::uint32_t> offsets;  // of each name in `names`, and one past the last
  std::uint32_t firstId = 0;
  std::atomic<std::uint32_t> left{0};  // nodes still to be made

  std::uint32_t Count() const { return static_cast<std::uint32_t>(offsets.size() - 1); }
  const char* Name(std::uint32_t index) const { return names.data() + offsets[index]; }
  std::size_t Length(std::uint32_t index) const { return offsets[index + 1] - offsets[index] - 1; }
};
