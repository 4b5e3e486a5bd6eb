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

  int Open(int parent, const char* name) override {
    if (denied.count(name) != 0) {
      errno = EACCES;
      return kNoFolder;
    }
    const int handle = PosixDirectoryLister::Open(parent, name);
    if (handle != kNoFolder) {
      const int now = ++open;
      int seen = maxOpen.load();
      while (now > seen && !maxOpen.compare_exchange_weak(seen, now)) {
      }
    }
    return handle;
  }
  // Name by name through Open, so that every descriptor is counted and every name checked.
  int OpenBelow(int folder, const char* path) override { return DirectoryLister::OpenBelow(folder, path); }
  void Close(int folder) override {
    --open;
    PosixDirectoryLister::Close(folder);
  }
};
