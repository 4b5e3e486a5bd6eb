#pragma once

#include <QByteArray>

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

// A folder's finished record on its way from a walking thread to the calling thread.
struct ScanRecord {
  std::uint32_t id;
  std::uint32_t parent;  // FolderInfo::kNoParent for the root
  QByteArray name;       // the whole key for the root
  ByteTotal total;
  std::uint8_t flags;    // FolderInfo::Flag
  std::uint32_t unread;  // folders at or below it that could not be read
  int error;             // why it could not be read, or 0
  int foreign;           // its AddForeign index when another file system, or -1
  std::uint32_t subfolders;  // found in its listing
};

enum class ScanOutcome { Completed, Stopped };

// What the walking threads of one scan share: the lister, the stop flag, the counters, the
// finished records and hard links on their way to the calling thread, and the first failure.
class ScanContext {
 public:
  ScanContext(DirectoryLister& lister, ListingDetail detail, std::atomic<bool>& stop)
      : lister(lister), detail(detail), stop(stop) {}
  ~ScanContext();
  ScanContext(const ScanContext&) = delete;
  ScanContext& operator=(const ScanContext&) = delete;

  DirectoryLister& lister;
  const ListingDetail detail;
  std::atomic<bool>& stop;
  ScanCounters counters;
  // The root's device, written by the thread that reads the root before any folder below it
  // is read: a folder on another device is another file system.
  dev_t rootDevice = 0;

  bool Stopping() const { return stop.load(std::memory_order_relaxed); }
  std::uint32_t NewId() { return nextId_.fetch_add(1, std::memory_order_relaxed); }
  // From any thread. A folder completes only after its subfolders, so in push order every
  // record follows the records of the folders below it.
  void Complete(ScanRecord record);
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
  struct Node {
    Node* next;
    ScanRecord record;
  };
  std::atomic<Node*> completed_{nullptr};
  std::atomic<std::uint32_t> nextId_{0};
  FreshMutex mutex_;
  std::vector<HardLink> links_;
  std::deque<ForeignMount> foreign_;  // under mutex_
  std::exception_ptr error_;
};
