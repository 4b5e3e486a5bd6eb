#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

#include "DirectoryLister.h"
#include "ScanCounters.h"

// Walks a folder and everything below it once and reports one record per folder, each
// folder after all of its subfolders. Sizes are apparent sizes, summed as whole numbers.
//
// Which entries count is the lister's rule (names beginning with "." never do). A folder
// that cannot be opened or read, that lies on a kernel pseudo file system, or whose device
// and inode are already on the current descent path (a link loop) is reported as an empty
// folder without subfolders; its parent still counts it as a subfolder. Depth costs a
// bounded number of open descriptors: deeper folders are reopened by name when needed.
class FolderScanner {
 public:
  // path: the bytes of the folder's key (the parent's, the name and "/"; FileName::FromBytes
  // makes the key of it); hasSubFolders: it holds at least one counted subfolder; total:
  // bytes of all files below it. Paths are bytes to keep a large scan's records small.
  using RecordSink = std::function<void(const QByteArray& path, bool hasSubFolders, std::uint64_t total)>;

  // At most `maxOpenFolders` descriptors are held at once (at least 2). `detail` is Sizes or
  // SizesInInodeOrder (for a rotating disk).
  explicit FolderScanner(DirectoryLister& lister, int maxOpenFolders = 64,
                         ListingDetail detail = ListingDetail::Sizes);

  // Scans the folder with key `rootKey` (an absolute path ending in "/"); returns its total.
  // `counters`, when given, is bumped once per folder read.
  std::uint64_t Scan(const QString& rootKey, bool& hasSubFolders, const RecordSink& sink,
                     ScanCounters* counters = nullptr);

 private:
  struct Frame;
  class Walk;

  DirectoryLister& lister_;
  int maxOpenFolders_;
  ListingDetail detail_;
};
