#pragma once

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "DirectoryLister.h"
#include "FreshMutex.h"
#include "FolderInfo.h"
#include "ScanCounters.h"

// One link of a file with more than one hard link, seen in folder `folder`.
struct HardLink {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t size;
  std::uint32_t folder;
};

struct ScanNode;

enum class ScanOutcome { Completed, Stopped };

// What the walking threads of one scan share: the lister, the stop flag, the counters, the
// finished records and hard links on their way to the calling thread, and the first failure.
class ScanContext {
 public:
  // `threads`: the walking threads there may be, the calling thread included.
  ScanContext(DirectoryLister& lister, ListingDetail detail, std::atomic<bool>& stop, int threads)
      : lister(lister), detail(detail), stop(stop), slots_(static_cast<std::size_t>(std::max(1, threads))) {}
  ~ScanContext();
  ScanContext(const ScanContext&) = delete;
  ScanContext& operator=(const ScanContext&) = delete;

  DirectoryLister& lister;
  const ListingDetail detail;
  std::atomic<bool>& stop;
  // The counters of the walking thread in `slot`.
  SlotCounters& Slot(int slot) { return slots_[static_cast<std::size_t>(slot)]; }
  // On the calling thread: the shares of every walking thread added up.
  const ScanCounters& Counters();
  // The root's device, written by the thread that reads the root before any folder below it
  // is read: a folder on another device is another file system.
  dev_t rootDevice = 0;

  bool Stopping() const { return stop.load(std::memory_order_relaxed); }
  std::uint32_t NewId() { return nextId_.fetch_add(1, std::memory_order_relaxed); }
  // Ids handed to one walking thread a block at a time, so that a folder's id takes no add
  // on a line every thread writes.
  struct IdBlock {
    std::uint32_t next = 0;
    std::uint32_t end = 0;
  };
  // `count` ids in a row, the first returned: a run of the subfolders of one folder. A long
  // run takes ids of its own; a short one that does not fit in what is left of the block
  // leaves that rest unused (less than kShortRun ids).
  std::uint32_t NewIds(IdBlock& block, std::uint32_t count) {
    if (count >= kShortRun) {
      return nextId_.fetch_add(count, std::memory_order_relaxed);
    }
    if (block.end - block.next < count) {
      block.next = nextId_.fetch_add(kIdBlock, std::memory_order_relaxed);
      block.end = block.next + kIdBlock;
    }
    const std::uint32_t first = block.next;
    block.next += count;
    return first;
  }
  // From any thread, once nothing else reads or writes `node`: the calling thread stores its
  // record and frees it. A folder completes only
  // after its subfolders, so in push order every record follows those of the folders below.
  void Complete(ScanNode* node);
  void AddHardLinks(std::vector<HardLink>& links);
  // Keeps what another file system is (from any thread); its index for ScanRecord::foreign.
  int AddForeign(ForeignMount mount);
  // Keeps the first failure of any thread and stops the others.
  void Fail(std::exception_ptr error);

  // On the calling thread: moves the records finished so far into `records`.
  void Drain(FolderInfo& records);
  // On the calling thread once every walker ended: the rest of the records, then each
  // hard-linked file counted once. Raises a walker's failure again.
  ScanOutcome Finish(FolderInfo& records);

 private:
  std::vector<SlotCounters> slots_;
  ScanCounters counters_;
  static constexpr std::uint32_t kIdBlock = 256;
  static constexpr std::uint32_t kShortRun = kIdBlock / 8;
  // Each on a line of its own: every walking thread writes the first once a folder.
  alignas(64) std::atomic<ScanNode*> completed_{nullptr};
  alignas(64) std::atomic<std::uint32_t> nextId_{0};
  FreshMutex mutex_;
  std::vector<HardLink> links_;
  std::deque<ForeignMount> foreign_;  // under mutex_
  std::exception_ptr error_;
};
