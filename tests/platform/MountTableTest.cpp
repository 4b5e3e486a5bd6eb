/*
 * Parses a fixed mount table and checks which mounts below a folder belong to another file system.
 * Parse turns the text into Mount records, and ForeignBelow picks from them, given the folder and
 * the id of the mount it lies on.
 */
#include <gtest/gtest.h>

#include "MountTable.h"

namespace {

// Lines as the kernel writes them: a space in a mount point is "\040".
constexpr const char* kTable =
    "22 1 252:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "30 22 0:5 / /proc rw - proc proc rw\n"
    "40 22 252:1 /srv/data /home/u/bind rw - ext4 /dev/vda1 rw\n"
    "41 22 0:40 / /home/u/ram\\040disk rw - tmpfs tmpfs rw\n"
    "42 22 0:41 / /home/u/usb rw shared:7 master:2 - vfat /dev/sdb1 rw\n"
    "43 42 252:1 / /home/u/usb rw - ext4 /dev/vda1 rw\n"
    "44 22 0:50 / /home/u/net rw - nfs4 server:/export rw\n"
    "45 22 0:51 / /home/user2 rw - ext4 /dev/vdc1 rw\n"
    "not a mount line\n";

TEST(MountTable, ParsesFieldsAndUnescapesThem) {
  const std::vector<MountTable::Mount> mounts = MountTable::Parse(kTable);
  // The table has nine lines; the last does not parse and is dropped without spoiling the others.
  ASSERT_EQ(mounts.size(), 8u);
  EXPECT_EQ(mounts[3].id, 41);
  EXPECT_EQ(mounts[3].device, "0:40");
  EXPECT_EQ(mounts[3].point, "/home/u/ram disk");
  EXPECT_EQ(mounts[3].type, "tmpfs");
  EXPECT_EQ(mounts[4].type, "vfat");  // after optional fields
  EXPECT_EQ(mounts[6].source, "server:/export");
}

TEST(MountTable, OtherFileSystemsBelowAFolder) {
  // Mount 22 is on device 252:1. Mount 40 has the same device and is not reported; 43 has it too
  // and lies on top of 42, so neither of those appears.
  const std::vector<MountTable::Mount> mounts = MountTable::Parse(kTable);
  const struct {
    const char* folder;
    long mount;
    std::vector<std::string> foreign;  // "path type source"
    const char* why;
  } cases[] = {
      {"/home/u", 22,
       {"net nfs4 server:/export", "ram disk tmpfs tmpfs"},
       "a bind mount of the same device is entered; a later mount hides the vfat one"},
      {"/", 22,
       {"home/u/net nfs4 server:/export", "home/u/ram disk tmpfs tmpfs", "home/user2 ext4 /dev/vdc1", "proc proc proc"},
       "from the top: the pseudo file system too; /home/user2 is not below /home/u"},
      {"/home/u/ram disk", 41, {}, "nothing is mounted below the tmpfs"},
      {"/home/u", 99, {}, "the folder's own mount is unknown: nothing is decided"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    // Paths come back relative to the folder and in path order, not table order: "net" (44)
    // precedes "ram disk" (41).
    for (const ForeignMount& m : MountTable::ForeignBelow(mounts, c.mount, c.folder)) {
      got.push_back(m.path + " " + m.type + " " + m.source);
    }
    // The whole list is compared, so a missing, extra or misplaced mount fails the case.
    EXPECT_EQ(got, c.foreign) << c.why;
  }
}

}  // namespace
