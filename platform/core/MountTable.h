#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DirectoryLister.h"

// The mounts of this process as /proc/self/mountinfo lists them, and which of them below a
// folder are other file systems than the folder's own. Two mounts are one file system when
// they show the same device number: a bind mount of a folder of the same file system, or a
// subvolume of the same btrfs device.
class MountTable {
 public:
  struct Mount {
    long id = 0;
    std::string device;  // "major:minor"
    std::string point;   // the mount point, unescaped
    std::string type;
    std::string source;
  };

  // Parses the text of a mountinfo file; lines it cannot read are left out.
  static std::vector<Mount> Parse(std::string_view text);
  // The other file systems mounted below the folder at `realPath` (no link on it), which lies
  // on the mount `mountId`, as paths below that folder. A later mount on the same point hides
  // an earlier one.
  static std::vector<ForeignMount> ForeignBelow(const std::vector<Mount>& mounts, long mountId,
                                                const std::string& realPath);
  // The same for the open folder `folder`, from this process's mount table; nothing when
  // the table or the folder's mount cannot be read.
  static std::vector<ForeignMount> ForeignBelow(int folder);
  // What the open folder `folder` is, found on another device than its parent, which lies
  // on the mount `parentMount` (0: unknown): the type and source of the mount on it from
  // this process's mount table, found by its mount id (so a path of any length does), or
  // a btrfs subvolume where it lies on its parent's mount; empty when neither can be told.
  static ForeignMount OtherFileSystem(int folder, std::uint64_t parentMount);
  // The absolute path of the open folder `folder` as the kernel names its descriptor (no
  // symbolic link on it), or "" when that cannot be told.
  static std::string PathOf(int folder);
};
