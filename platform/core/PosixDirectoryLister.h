#pragma once

#include "DirectoryLister.h"

// The lister over the Linux system calls: openat, getdents64, fstatat, fstatfs.
// Holds no state, so one instance serves any number of threads.
class PosixDirectoryLister : public DirectoryLister {
 public:
  int Open(int parent, const char* name) override;
  // One openat2 call refusing every symbolic link for each part of the path that the kernel
  // takes at once (PATH_MAX), name by name where the kernel has no openat2.
  int OpenBelow(int folder, const char* path) override;
  std::vector<ForeignMount> ForeignMounts(int root) override;
  ForeignMount OtherFileSystem(int folder, const FolderIdentity& parent) override;
  // As the kernel names the folder's descriptor.
  std::string RealPath(int folder) override;
  bool Identify(int folder, FolderIdentity& identity) override;
  bool IsPseudoFileSystem(int folder) override;
  bool Read(int folder, FolderListing& out, ListingDetail detail,
            const std::atomic<bool>* stop = nullptr) override;
  void Close(int folder) override;
  bool LookUp(int folder, FolderListing& listing, std::size_t first, std::size_t last,
              std::uint32_t& skipped) override;

  // A process-wide instance.
  static PosixDirectoryLister& Shared();
};
