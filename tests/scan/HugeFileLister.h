#pragma once

#include <cstdint>
#include <cstring>

#include "CountingLister.h"

// Sizes beyond 2^64 in all: the lister reports files named "huge..." as 2^63 - 1 bytes.
class HugeFileLister : public CountingLister {
 public:
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    const bool read = CountingLister::Read(folder, out, detail, stop);
    for (FolderEntry& entry : out.entries) {
      if (!entry.isFolder && std::strncmp(out.Name(entry), "huge", 4) == 0) {
        entry.size = INT64_MAX;
      }
    }
    return read;
  }
};
