// The scan's one file-system rule, held at every folder: a folder on another device than the
// chosen folder is another file system and is never entered, whether it was mounted before
// the scan or during it, whatever it is (a mount, a btrfs subvolume or snapshot), and whether
// or not the mount table can be read. A bind mount of the same file system is entered. The
// expected totals come from the C library's walk with du -x's rule.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QLocale>

#include <cstdio>
#include <memory>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <future>
#include <vector>

#include "FileName.h"
#include "ParallelFolderScanner.h"
#include "SlowFs.h"
#include "PosixDirectoryLister.h"
#include "TempTree.h"
#include "TestMounts.h"
#include "TestPolicy.h"
#include "cNodePopulater.h"

namespace {

QString KeyOf(const QByteArray& path) { return FileName::FromBytes(path); }

std::uint64_t TotalOf(const FolderInfo& records, const QByteArray& path) {
  const std::optional<FolderInfo::Values> values = records.Find(KeyOf(path));
  EXPECT_TRUE(values.has_value()) << path.constData();
  return values ? static_cast<std::uint64_t>(values->total) : 0;
}

FolderInfo ScanWith(DirectoryLister& lister, const QByteArray& root, int threads) {
  TestPolicy policy(threads < 0 ? 1 : threads);
  FolderInfo records;
  EXPECT_EQ(ParallelFolderScanner(lister, policy, threads).Scan(KeyOf(root), records), ScanOutcome::Completed);
  return records;
}

// A folder kept as another file system: not entered, 0 bytes, no folder left unread.
void ExpectOther(const FolderInfo& records, const QByteArray& path, const QString& type, const QString& source) {
  const std::optional<FolderInfo::Values> values = records.Find(KeyOf(path));
  ASSERT_TRUE(values.has_value()) << path.constData();
  EXPECT_FALSE(values->entered) << path.constData();
  EXPECT_EQ(static_cast<std::uint64_t>(values->total), 0u) << path.constData();
  const FolderInfo::Marks marks = records.MarksOf(KeyOf(path));
  EXPECT_TRUE(marks.otherFileSystem) << path.constData();
  EXPECT_EQ(marks.type, type) << path.constData();
  EXPECT_TRUE(marks.source.startsWith(source)) << path.constData() << ": " << marks.source.toStdString();
  EXPECT_EQ(marks.unread, 0u) << path.constData();
}

// Subvolume sv1 and its snapshot snap1 inside the tree, and sv1 mounted again below it: each
// has a device of its own, so each is another file system, as du -x and ncdu -x count.
TEST(FileSystemRule, BtrfsSubvolumesAndSnapshotsAreNotEntered) {
  LoopImage btrfs("btrfs", 256);
  if (!btrfs.Mounted()) {
    GTEST_SKIP() << btrfs.Why().toStdString();
  }
  const QByteArray tree = btrfs.Root() + "tree/";
  ASSERT_EQ(::mkdir(tree.constData(), 0755), 0);
  for (const char* folder : {"dir001", "dir002", "dir002/svmount", ".hidden"}) {
    ASSERT_EQ(::mkdir((tree + folder).constData(), 0755), 0);
  }
  const auto file = [&](const QByteArray& path, off_t size) {
    const int fd = ::open((tree + path).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  };
  file("dir001/big", 100000000000);
  file(".hidden/f", 7);
  ASSERT_EQ(RunProgram({"btrfs", "-q", "subvolume", "create", tree + "sv1"}), 0);
  file("sv1/svbig", 300000000000);
  ASSERT_EQ(::mkdir((tree + "sv1/inner").constData(), 0755), 0);
  file("sv1/inner/f", 1000);
  ASSERT_EQ(RunProgram({"btrfs", "-q", "subvolume", "snapshot", tree + "sv1", tree + "snap1"}), 0);
  ASSERT_TRUE(btrfs.MountAgain(tree + "dir002/svmount", "subvol=tree/sv1"));
  const std::uint64_t expected = BytesOnOneFileSystem(tree);
  ASSERT_EQ(expected, 100000000007u);
  PosixDirectoryLister lister;
  for (int threads : {-1, 1, 4}) {
    SCOPED_TRACE(threads);
    const FolderInfo records = ScanWith(lister, tree, threads);
    EXPECT_EQ(TotalOf(records, tree), expected);
    ExpectOther(records, tree + "sv1/", "btrfs", "subvolume");
    ExpectOther(records, tree + "snap1/", "btrfs", "subvolume");
    ExpectOther(records, tree + "dir002/svmount/", "btrfs", "/dev/loop");
    EXPECT_FALSE(records.Contains(KeyOf(tree + "sv1/inner/")));
    EXPECT_EQ(records.MarksOf(KeyOf(tree)).unread, 0u);
  }
  // Chosen itself, a subvolume is the file system scanned.
  const FolderInfo inside = ScanWith(lister, tree + "sv1/", 4);
  EXPECT_EQ(TotalOf(inside, tree + "sv1/"), BytesOnOneFileSystem(tree + "sv1/"));
  EXPECT_EQ(TotalOf(inside, tree + "sv1/"), 300000001000u);
}

// Mounts `mount` once the root's listing is read, after the scan read the mount table: from
// then on the folders below the root are opened, and the mount on one of them is new.
class MountingLister : public PosixDirectoryLister {
 public:
  QByteArray root;
  std::function<void()> mount;
  std::atomic<bool> mounted{false};
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    const bool read = PosixDirectoryLister::Read(folder, out, detail, stop);
    if (RealPath(folder) + "/" == root.toStdString() && !mounted.exchange(true)) {
      mount();
    }
    return read;
  }
};

// The tree "late/sub" gets a mount while the scan runs: a tmpfs, a folder of another file
// system bound there (a stick mounted under /media while / is scanned: a tmpfs, an ext4 and
// an xfs image), or a folder of the scanned file system bound there, which du -x enters too.
TEST(FileSystemRule, AMountMadeDuringTheScanIsHeldToTheSameRule) {
  struct Case {
    const char* name;
    const char* type;  // of the other file system; nullptr: the scanned one's own folder
  };
  for (const Case& c : {Case{"tmpfs", "tmpfs"}, Case{"ext4", "ext4"}, Case{"xfs", "xfs"},
                        Case{"the same file system", nullptr}}) {
    TempTree elsewhere;
    elsewhere.Folder("fs");
    std::unique_ptr<LoopImage> image;
    std::unique_ptr<Mount> ram;
    QByteArray other = elsewhere.Root() + "fs";
    QString source = QStringLiteral("rizuroz-late");
    if (std::string(c.name) == "tmpfs") {
      ram = std::make_unique<Mount>("rizuroz-late", other, "tmpfs", 0);
      if (!ram->ok()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << ram->error() << ")";
      }
    } else if (c.type != nullptr) {
      image = std::make_unique<LoopImage>(c.type, std::string(c.type) == "xfs" ? 320 : 16);
      if (!image->Mounted()) {
        std::printf("skipped the %s case: %s\n", c.type, image->Why().toUtf8().constData());
        continue;
      }
      other = image->Root();
      source = QStringLiteral("/dev/loop");
    }
    std::FILE* f = std::fopen((other + "/inside").constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    std::fclose(f);
    for (int threads : {-1, 1, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      TempTree tree;
      tree.Folder("late");
      tree.Folder("late/sub");
      tree.File("late/own", 30);
      tree.Folder("same");
      tree.File("same/s", 400);
      std::unique_ptr<Mount> late;
      MountingLister lister;
      lister.root = tree.Root();
      lister.mount = [&] {
        const QByteArray from = c.type != nullptr ? other : tree.Root() + "same";
        late = std::make_unique<Mount>(from.constData(), tree.Root() + "late/sub", nullptr, MS_BIND);
        EXPECT_TRUE(late->ok()) << late->error();
      };
      const FolderInfo records = ScanWith(lister, tree.Root(), threads);
      ASSERT_TRUE(lister.mounted);
      EXPECT_EQ(TotalOf(records, tree.Root()), BytesOnOneFileSystem(tree.Root()));
      EXPECT_EQ(TotalOf(records, tree.Root()), c.type != nullptr ? 430u : 830u);
      if (c.type != nullptr) {
        ExpectOther(records, tree.Root() + "late/sub/", c.type, source);
      } else {
        EXPECT_TRUE(records.Find(KeyOf(tree.Root() + "late/sub/"))->entered);
        EXPECT_FALSE(records.MarksOf(KeyOf(tree.Root() + "late/sub/")).otherFileSystem);
      }
    }
  }
}

// Takes every free descriptor but `free` for its lifetime, under a soft limit lowered for it.
class DescriptorsTaken {
 public:
  explicit DescriptorsTaken(int free) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    struct rlimit low = saved_;
    low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
      taken_.push_back(fd);
    }
    for (int i = 0; i < free && !taken_.empty(); ++i) {
      ::close(taken_.back());
      taken_.pop_back();
    }
  }
  ~DescriptorsTaken() {
    for (const int fd : taken_) {
      ::close(fd);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  DescriptorsTaken(const DescriptorsTaken&) = delete;
  DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

 private:
  struct rlimit saved_ {};
  std::vector<int> taken_;
};

// Scans with only `free` descriptors left. The same scan runs once before with all of them:
// the undefined-behaviour sanitizer checks each dynamic type the first time it meets it
// through a pipe of its own, which the taken descriptors would refuse, and it then reports a
// false "invalid vptr"; after the first scan every such check is answered from its cache.
FolderInfo ScanWithFree(DirectoryLister& lister, const QByteArray& root, int threads, int free) {
  ScanWith(lister, root, threads);
  const DescriptorsTaken taken(free);
  return ScanWith(lister, root, threads);
}

// With one descriptor free the mount table cannot be opened, at the root or anywhere: the
// tmpfs is still not entered, and its mark says "another file system" without a type.
TEST(FileSystemRule, HoldsWhenTheMountTableCannotBeRead) {
  TempTree tree;
  tree.Folder("ram");
  tree.Folder("a");
  tree.Folder("a/b");
  tree.File("a/b/f", 12);
  tree.File("g", 3);
  const Mount ram("rizuroz-test", tree.Root() + "ram", "tmpfs", 0);
  if (!ram.ok()) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << ram.error() << ")";
  }
  tree.File("ram/inside", 5000);
  PosixDirectoryLister lister;
  const FolderInfo records = ScanWithFree(lister, tree.Root(), -1, 1);
  EXPECT_EQ(TotalOf(records, tree.Root()), BytesOnOneFileSystem(tree.Root()));
  EXPECT_EQ(TotalOf(records, tree.Root()), 15u);
  ExpectOther(records, tree.Root() + "ram/", "", "");
  EXPECT_EQ(cNodePopulater::MarkNote(records.MarksOf(KeyOf(tree.Root() + "ram/")), QLocale::c()),
            QStringLiteral("another file system"));
  EXPECT_EQ(records.MarksOf(KeyOf(tree.Root())).unread, 0u);
}

// A chosen folder whose path is longer than the kernel takes in one call (nor names in the
// mount table) still meets the mount 3 levels below it.
TEST(FileSystemRule, HoldsBelowARootLongerThanPathMax) {
  TempTree tree;
  const QByteArray chain = tree.Chain("", "level-of-the-chain-0", 220, 0);
  const QByteArray root = tree.Root() + chain;
  ASSERT_GT(root.size(), PATH_MAX);
  const int fd = PosixDirectoryLister().OpenBelow(DirectoryLister::kNoFolder, root.constData());
  ASSERT_GE(fd, 0);
  for (const char* folder : {"x", "x/y", "x/y/ram"}) {
    ASSERT_EQ(::mkdirat(fd, folder, 0755), 0);
  }
  const int file = ::openat(fd, "x/f", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::ftruncate(file, 77), 0);
  ::close(file);
  // Mounted and taken away again through a descriptor of the folder: its path is too long.
  struct Held {
    int fd;
    ~Held() { ::close(fd); }
  } const ramFolder{::openat(fd, "x/y/ram", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  ::close(fd);
  ASSERT_GE(ramFolder.fd, 0);
  const Mount ram("rizuroz-deep", "/proc/self/fd/" + QByteArray::number(ramFolder.fd), "tmpfs", 0);
  if (!ram.ok()) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << ram.error() << ")";
  }
  PosixDirectoryLister lister;
  for (int threads : {-1, 4}) {
    SCOPED_TRACE(threads);
    const FolderInfo records = ScanWith(lister, root, threads);
    EXPECT_EQ(TotalOf(records, root), 77u);
    ExpectOther(records, root + "x/y/ram/", "tmpfs", "rizuroz-deep");
  }
}

// A chain that passes PATH_MAX about 190 levels down, each level holding a 1-byte file and
// a side folder with a 2-byte file, scanned with two descriptors free: every folder is
// reopened from the nearest one still held, part by part past PATH_MAX, and none is lost.
// With one free the folders past PATH_MAX cannot be reached (two descriptors are needed
// there at once), and the root says how many were not read.
TEST(FileSystemRule, FoldersPastPathMaxAreReachedWithFewDescriptors) {
  constexpr int kDepth = 230;
  TempTree tree;
  int fd = ::open(tree.Root().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < kDepth && fd >= 0; ++level) {
    ASSERT_EQ(::mkdirat(fd, "level-of-the-chain-0", 0755), 0);
    const int next = ::openat(fd, "level-of-the-chain-0", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::mkdirat(fd, "side", 0755), 0);
    for (const auto& [name, size] : {std::pair{"f", 1}, std::pair{"side/g", 2}}) {
      const int file = ::openat(fd, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      ASSERT_GE(file, 0);
      ASSERT_EQ(::ftruncate(file, size), 0);
      ::close(file);
    }
  }
  ::close(fd);
  const std::uint64_t expected = 3u * kDepth;
  PosixDirectoryLister lister;
  for (int free : {3, 2, 1}) {
    for (int threads : free > 1 ? std::vector<int>{-1, 1} : std::vector<int>{-1}) {
      SCOPED_TRACE("free " + std::to_string(free) + ", threads " + std::to_string(threads));
      const FolderInfo records = ScanWithFree(lister, tree.Root(), threads, free);
      const std::uint32_t unread = records.MarksOf(tree.RootKey()).unread;
      if (free >= 2) {
        EXPECT_EQ(TotalOf(records, tree.Root()), expected);
        EXPECT_EQ(records.Count(), 2 * kDepth + 1);
        EXPECT_EQ(unread, 0u);
      } else {
        EXPECT_TRUE(TotalOf(records, tree.Root()) == expected || unread > 0) << unread;
      }
    }
  }
}

// The scan of a FUSE mirror holds in the listing of "a" (slowfs --block) while a folder of
// another file system is bind-mounted on "z/sub", read after "a" by the single walk: the
// mount made during the scan is kept as another file system, as one made before it is.
TEST(FileSystemRule, AMountMadeWhileAListingIsHeldIsNotEntered) {
  TempTree tree;
  for (const char* folder : {"a", "z", "z/sub", "m"}) {
    tree.Folder(folder);
  }
  tree.File("a/f", 10);
  tree.File("z/g", 200);
  tree.File("m/h", 3000);
  TempTree elsewhere;
  elsewhere.Folder("fs");
  const Mount ram("rizuroz-stick", elsewhere.Root() + "fs", "tmpfs", 0);
  if (!ram.ok()) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << ram.error() << ")";
  }
  elsewhere.File("fs/inside", 9000000);
  SlowFs fs(tree.Root(), {"--block=a"});
  if (!fs.Mounted()) {
    GTEST_SKIP() << fs.Why().toStdString();
  }
  PosixDirectoryLister lister;
  std::future<FolderInfo> scan = std::async(std::launch::async, [&] { return ScanWith(lister, fs.Root(), 1); });
  // However the test leaves, the held listing goes on, so that the scan can end.
  struct ReleaseAtTheEnd {
    SlowFs& fs;
    ~ReleaseAtTheEnd() { fs.Release(); }
  } const releaseAtTheEnd{fs};
  ASSERT_TRUE(fs.WaitUntilHeld(20)) << "the listing of a never began";
  const Mount stick((elsewhere.Root() + "fs").constData(), fs.Root() + "z/sub", nullptr, MS_BIND);
  fs.Release();
  ASSERT_TRUE(stick.ok()) << stick.error();
  const FolderInfo records = scan.get();
  EXPECT_EQ(TotalOf(records, fs.Root()), BytesOnOneFileSystem(tree.Root()));
  EXPECT_EQ(TotalOf(records, fs.Root()), 3210u);
  ExpectOther(records, fs.Root() + "z/sub/", "tmpfs", "rizuroz-stick");
}

}  // namespace
