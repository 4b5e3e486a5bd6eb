// Where the scan stops: other file systems mounted inside the folder, folders swapped for
// links while the scan runs, folders that cannot be read, and a root that cannot be opened.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "CountingLister.h"
#include "FileName.h"
#include "ParallelFolderScanner.h"
#include "TempTree.h"
#include "TestMounts.h"
#include "TestPolicy.h"

namespace {

QString Key(const TempTree& tree, const QByteArray& relative) { return FileName::FromBytes(tree.Root() + relative); }

// A tmpfs inside the folder is another file system: kept as a folder of 0 bytes, marked with
// its type and source, never entered. A bind mount of a folder of the same file system is
// entered like the folder itself.
TEST(ScanBoundaries, AnotherFileSystemIsKeptButNotEntered) {
  TempTree tree;
  tree.Folder("ram");
  tree.Folder("src");
  tree.File("src/f", 100);
  tree.Folder("bound");
  const Mount ram("rizuroz-test", tree.Root() + "ram", "tmpfs", 0);
  if (!ram.ok()) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << ram.error() << ")";
  }
  tree.File("ram/inside", 5000);
  const Mount bound((tree.Root() + "src").constData(), tree.Root() + "bound", nullptr, MS_BIND);
  ASSERT_TRUE(bound.ok()) << bound.error();
  PosixDirectoryLister lister;
  for (int threads : {-1, 1, 4}) {
    TestPolicy policy(threads < 0 ? 1 : threads);
    FolderInfo records;
    ASSERT_EQ(ParallelFolderScanner(lister, policy, threads).Scan(tree.RootKey(), records), ScanOutcome::Completed);
    EXPECT_EQ(*records.Record(tree.RootKey()), QStringLiteral("1200")) << threads;
    EXPECT_EQ(*records.Record(Key(tree, "ram/")), QStringLiteral("00")) << threads;
    EXPECT_EQ(*records.Record(Key(tree, "bound/")), QStringLiteral("0100")) << threads;
    const FolderInfo::Marks marks = records.MarksOf(Key(tree, "ram/"));
    EXPECT_TRUE(marks.otherFileSystem);
    EXPECT_EQ(marks.type, QStringLiteral("tmpfs"));
    EXPECT_EQ(marks.source, QStringLiteral("rizuroz-test"));
    EXPECT_EQ(marks.unread, 0u) << "another file system is no folder that could not be read";
    EXPECT_FALSE(records.MarksOf(Key(tree, "bound/")).otherFileSystem);
    EXPECT_FALSE(records.Find(Key(tree, "ram/"))->entered);
  }
}

// Swaps `from` (below the root) for a link to `to` while the folder `trigger` is read.
class SwappingLister : public PosixDirectoryLister {
 public:
  QByteArray trigger;
  QByteArray from;
  QByteArray to;
  bool nameByName = false;  // opens below a folder name by name instead of with one call
  std::atomic<bool> swapped{false};
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    if (!swapped && RealPath(folder) + "/" == trigger.toStdString() && !swapped.exchange(true)) {
      const QByteArray moved = from + "-moved";
      EXPECT_EQ(::rename(from.constData(), moved.constData()), 0);
      EXPECT_EQ(::symlink(to.constData(), from.constData()), 0);
    }
    return PosixDirectoryLister::Read(folder, out, detail, stop);
  }
  int OpenBelow(int folder, const char* path) override {
    return nameByName ? DirectoryLister::OpenBelow(folder, path) : PosixDirectoryLister::OpenBelow(folder, path);
  }
};

// A folder swapped for a link to a folder outside the tree while the parallel scan runs, with
// no folder held open (so that every folder is reopened from above): nothing outside counts.
TEST(ScanBoundaries, AFolderSwappedForALinkIsNotFollowed) {
  for (bool nameByName : {false, true}) {
    for (int threads : {1, 4}) {
      TempTree outside;
      outside.Folder("b");
      outside.Folder("b/c");
      outside.File("b/c/big", 1000000000);
      TempTree tree;
      tree.Folder("a");
      tree.Folder("a/b");
      tree.Folder("a/b/c");
      tree.File("a/b/c/small", 7);
      tree.File("a/own", 3);
      SwappingLister lister;
      lister.nameByName = nameByName;
      lister.trigger = tree.Root() + "a/b/";
      lister.from = tree.Root() + "a";
      lister.to = outside.Root();
      TestPolicy policy(threads);
      ParallelFolderScanner scanner(lister, policy);
      scanner.SetMaxHeldFolders(0);
      FolderInfo records;
      ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed);
      ASSERT_TRUE(lister.swapped);
      const std::optional<FolderInfo::Values> root = records.Find(tree.RootKey());
      ASSERT_TRUE(root);
      EXPECT_EQ(static_cast<std::uint64_t>(root->total), 3u) << nameByName << ", threads " << threads;
      const FolderInfo::Marks marks = records.MarksOf(Key(tree, "a/b/c/"));
      // Refused at the link: ELOOP from the one call, ENOTDIR name by name (a link is no folder).
      EXPECT_TRUE(marks.error == ELOOP || marks.error == ENOTDIR) << std::strerror(marks.error);
      EXPECT_EQ(records.MarksOf(tree.RootKey()).unread, 1u);
    }
  }
}

// The root that cannot be opened is no scan: its reason is raised.
TEST(ScanBoundaries, ARootThatCannotBeOpenedIsAFailure) {
  TempTree tree;
  PosixDirectoryLister lister;
  TestPolicy policy(2);
  FolderInfo records;
  try {
    ParallelFolderScanner(lister, policy).Scan(tree.RootKey() + "missing/", records);
    ADD_FAILURE() << "no failure";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOENT);
  }
}

// Every folder that could not be read carries its reason, and each folder above it the number
// of folders below it that could not be read.
TEST(ScanBoundaries, UnreadFoldersAreCountedUpwards) {
  TempTree tree;
  for (const char* folder : {"p", "p/one", "p/two", "p/fine", "q", "q/three"}) {
    tree.Folder(folder);
  }
  tree.File("p/fine/f", 4);
  CountingLister lister;
  lister.denied = {"one", "two", "three"};
  for (int threads : {-1, 3}) {
    TestPolicy policy(threads < 0 ? 1 : threads);
    FolderInfo records;
    ASSERT_EQ(ParallelFolderScanner(lister, policy, threads).Scan(tree.RootKey(), records), ScanOutcome::Completed);
    const struct {
      QByteArray folder;
      std::uint32_t unread;
      bool itself;
    } cases[] = {{"", 3, false}, {"p/", 2, false}, {"p/one/", 1, true}, {"p/fine/", 0, false}, {"q/", 1, false}};
    for (const auto& c : cases) {
      const FolderInfo::Marks marks = records.MarksOf(Key(tree, c.folder));
      EXPECT_EQ(marks.unread, c.unread) << c.folder.constData();
      EXPECT_EQ(marks.error, c.itself ? EACCES : 0) << c.folder.constData();
    }
  }
}

// The running byte count follows the totals' rules: a file with several links counts where
// the total counts it, so progress never passes the final total.
TEST(ScanBoundaries, ProgressNeverPassesTheTotal) {
  TempTree tree;
  for (int i = 0; i < 40; ++i) {
    tree.Folder("d" + QByteArray::number(i));
  }
  tree.File("d0/big", 1000000);
  for (int i = 1; i < 40; ++i) {
    tree.HardLink("d0/big", "d" + QByteArray::number(i) + "/big");
  }
  tree.File("d1/own", 10);
  PosixDirectoryLister lister;
  for (int threads : {-1, 1, 4}) {
    TestPolicy policy(threads < 0 ? 1 : threads);
    ParallelFolderScanner scanner(lister, policy, threads);
    std::uint64_t most = 0;
    scanner.SetProgress([&](const ScanCounters& counters) { most = std::max(most, counters.bytes.load()); },
                        std::chrono::milliseconds(0));
    FolderInfo records;
    ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed);
    const auto total = static_cast<std::uint64_t>(records.Find(tree.RootKey())->total);
    EXPECT_EQ(total, 1000010u);
    EXPECT_LE(most, total) << threads;
  }
}

}  // namespace
