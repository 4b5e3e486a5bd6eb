#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

#include "DirectoryLister.h"
#include "FolderScanner.h"
#include "ScanCounters.h"

// The scan of a whole chosen folder, spread over a pool of worker threads while the calling
// thread waits. It reports exactly the records of FolderScanner (same keys, flags and whole
// totals, each folder after all of its subfolders), delivered on the calling thread once the
// walk is over. The link-loop bound is per branch: a folder is not entered when its device
// and inode are among its own ancestors'. At most `maxHeldFolders` descriptors are kept
// open for folders whose subfolders are still to be opened; past that, subfolders are opened
// by their whole path.
class ParallelFolderScanner {
 public:
  // Called on the calling thread about every `interval` while the workers run.
  using Progress = std::function<void(const ScanCounters& counters)>;

  // threads: worker count (at least 1). With one thread the sequential walk runs on it.
  ParallelFolderScanner(DirectoryLister& lister, int threads, int maxHeldFolders = 256);

  void SetProgress(Progress progress, std::chrono::milliseconds interval = std::chrono::milliseconds(100));

  std::uint64_t Scan(const QString& rootKey, bool& hasSubFolders, const FolderScanner::RecordSink& sink);

  // One worker per core; one when the folder lies on a rotating disk, where a parallel walk
  // would make the heads seek back and forth.
  static int DefaultThreads(const QString& rootKey);

 private:
  class Pool;

  DirectoryLister& lister_;
  int threads_;
  int maxHeldFolders_;
  Progress progress_;
  std::chrono::milliseconds interval_{100};
};
