#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "DirectoryLister.h"

// The largest files lying directly in one folder, read in one listing on the scan's rules:
// every entry that is not a folder counts (dot files too), a symbolic link by its own size,
// and a file with several hard links once, and only where the scan counted it.
class LargestFiles {
 public:
  struct File {
    QString name;  // as FileName keeps it: its bytes exactly
    std::uint64_t size = 0;
  };
  // A file with several hard links, by the device and inode the scan saw it by.
  using Link = std::pair<std::uint64_t, std::uint64_t>;

  static constexpr int kShown = 25;

  // Reads folder `path` (an absolute path) through `lister`. `elsewhere` holds the files with
  // several hard links that the scan counted in another folder (sorted); of the names one
  // file has in this folder, the first in byte order stands for it. With `stop` turning true
  // the listing ends early and the result is not complete.
  static LargestFiles Read(DirectoryLister& lister, const QString& path, std::vector<Link> elsewhere = {},
                           int most = kShown, const std::atomic<bool>* stop = nullptr);

  // The largest `most` files, largest first, equal sizes by name in byte order.
  std::vector<File> files;
  std::uint64_t count = 0;  // the files counted in the folder, those listed included
  bool complete = false;    // the folder was opened and listed in full
};
