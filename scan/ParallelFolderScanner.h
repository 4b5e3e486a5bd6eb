#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "DirectoryLister.h"
#include "FolderInfo.h"
#include "ScanContext.h"
#include "ScanCounters.h"
#include "ScanPolicy.h"

class ScanPool;
class ScanRun;

// The scan of a whole chosen folder: one walk (ScanPool) on a number of worker threads while
// the calling thread stores the records and shows progress. The records are the same
// whatever the number of threads; the count only decides how the folders are scheduled.
//
// Descriptors: the scan holds at most a quarter of the soft descriptor limit (read at each
// scan), which also bounds the number of workers; folders kept open for opening their
// subfolders take what the workers leave, and past that a folder is opened relative to its
// nearest ancestor still open. A worker that cannot be started leaves its share to the
// others (the calling thread walks when none starts), as does a worker that runs out of
// memory. A failure on any walking thread stops the others and is raised again on the
// calling thread; so is a root that cannot be opened (std::system_error with its errno).
//
// Workers: the scan starts with the policy's count (one per core) and, while a quarter or
// more of them sleep for the storage (asleep inside a file-system call: a disk's wait, or a
// FUSE or network server's), starts more, up to the policy's bound (looked at every sample
// interval): on a cold cache or a slow server the storage then has enough requests in
// flight, on a warm cache the count stays. The descriptor budget leaves room for the bound from the start.
class ParallelFolderScanner {
 public:
  // Called on the calling thread about every `interval` while the scan runs.
  using Progress = std::function<void(const ScanCounters& counters)>;

  // threads: worker count; 0 asks the policy; -1 walks on the calling thread alone. One
  // thread reads each folder's entries in inode order (a rotating disk).
  ParallelFolderScanner(DirectoryLister& lister, ScanPolicy& policy, int threads = 0);

  void SetProgress(Progress progress, std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  // A flag that stops the scan when it turns true (within a few milliseconds, also in the
  // middle of a large folder); without one the scan has a flag of its own.
  void SetStop(std::atomic<bool>* stop) { stop_ = stop; }
  // Caps the folders held open for their subfolders (tests make it small).
  void SetMaxHeldFolders(int maxHeld) { maxHeldCap_ = maxHeld; }
  // How often the workers are looked at to decide whether more should join.
  void SetSampleInterval(std::chrono::milliseconds interval) { sampleInterval_ = interval; }

  // Scans the folder with key `rootKey` into `records` (which should be empty). A completed
  // scan holds one record per folder with every hard-linked file counted once; a stopped
  // one holds a part.
  ScanOutcome Scan(const QString& rootKey, FolderInfo& records);

  // The descriptor budget of a scan under a soft limit of `limit` descriptors.
  static int DescriptorBudget(int limit);

 private:
  ScanOutcome Walk(const QString& rootKey, FolderInfo& records, std::atomic<bool>& stop, int budget, int threads,
                   int bound);
  std::function<void()> Tick(ScanContext& context, FolderInfo& records);
  // False when the scan was stopped and a worker did not come back in time.
  bool Drive(ScanRun& run, FolderInfo& records, const std::atomic<bool>& stop, int callerSlot,
             std::chrono::milliseconds drainInterval,
             const std::function<void()>& sample);
  static void CheckRoot(const QString& rootKey, const FolderInfo& records);

  DirectoryLister& lister_;
  ScanPolicy& policy_;
  int threads_;
  // Folders held open for their subfolders: far past what a descriptor budget allows, so
  // the budget decides unless a test caps it.
  static constexpr int kMaxHeldFolders = 1 << 20;
  int maxHeldCap_ = kMaxHeldFolders;
  Progress progress_;
  std::chrono::milliseconds interval_{100};
  std::chrono::milliseconds sampleInterval_{20};
  std::atomic<bool>* stop_ = nullptr;
};
