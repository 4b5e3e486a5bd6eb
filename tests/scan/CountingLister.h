#pragma once

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <set>
#include <string>

#include "PosixDirectoryLister.h"

// The real lister, but it fails to open folders with one of the `denied` names (as a folder
// without access would, which running as root cannot show) and counts the descriptors held
// at once, from any thread.
class CountingLister : public PosixDirectoryLister {
 public:
  std::set<std::string> denied;
  std::atomic<int> open{0};
  std::atomic<int> maxOpen{0};
  // False: a path below a folder opens name by name through Open, so that every name is
  // checked, and for a moment two descriptors are open where the program's lister opens one.
  // True: in one call, as the program's lister does, counted as the one descriptor it is (for
  // counts of what the scan holds at its peak).
  bool wholePaths = false;

  int Open(int parent, const char* name) override {
    if (denied.count(name) != 0) {
      errno = EACCES;
      return kNoFolder;
    }
    const int handle = PosixDirectoryLister::Open(parent, name);
    if (handle != kNoFolder) {
      Count();
      countedBelow_ = true;
    }
    return handle;
  }
  int OpenBelow(int folder, const char* path) override {
    if (!wholePaths) {
      return DirectoryLister::OpenBelow(folder, path);
    }
    // Where the kernel has no one-call open, the program's lister goes name by name through
    // Open, which counts each descriptor itself.
    countedBelow_ = false;
    const int handle = PosixDirectoryLister::OpenBelow(folder, path);
    if (handle != kNoFolder && !countedBelow_) {
      Count();
    }
    return handle;
  }
  void Close(int folder) override {
    --open;
    PosixDirectoryLister::Close(folder);
  }

 private:
  void Count() {
    const int now = ++open;
    int seen = maxOpen.load();
    while (now > seen && !maxOpen.compare_exchange_weak(seen, now)) {
    }
  }
  static inline thread_local bool countedBelow_ = false;
};
