#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

#include "DirectoryLister.h"
#include "FolderInfo.h"
#include "ScanContext.h"

// Walks a folder and everything below it on one thread, depth first, and reports one
// record per folder, each after the records of all its subfolders. The rules for each
// folder are FolderStep's. Depth costs a bounded number of open descriptors and linear
// time: when more folders are open than allowed, the shallowest give up their descriptors
// (the walk needs them again only on its way back up), and a folder whose descriptor was
// given up is reopened relative to its nearest ancestor still open, keeping the folders
// reopened on the way.
class FolderScanner {
 public:
  using Progress = std::function<void(const ScanCounters& counters)>;

  // At most `maxOpenFolders` descriptors are held at once (at least 2). `detail` is Sizes or
  // SizesInInodeOrder (for a rotating disk).
  explicit FolderScanner(DirectoryLister& lister, int maxOpenFolders = 64,
                         ListingDetail detail = ListingDetail::Sizes);

  // Called between folders about every `interval`.
  void SetProgress(Progress progress, std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  // A flag that stops the walk when it turns true; without one the scan has a flag of its own.
  void SetStop(std::atomic<bool>* stop) { stop_ = stop; }

  // Scans the folder with key `rootKey` (an absolute path ending in "/") into `records`
  // (which should be empty). Stopped leaves a part of the records.
  ScanOutcome Scan(const QString& rootKey, FolderInfo& records);

  // The walk itself, on the calling thread, delivering records to `context`; `tick` runs
  // between folders when given.
  void Walk(const QString& rootKey, ScanContext& context, const std::function<void()>& tick = {});

 private:
  class Walker;

  DirectoryLister& lister_;
  int maxOpenFolders_;
  ListingDetail detail_;
  Progress progress_;
  std::chrono::milliseconds interval_{100};
  std::atomic<bool>* stop_ = nullptr;
};
