#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "CountingLister.h"
#include "FileName.h"
#include "ParallelFolderScanner.h"
#include "TempTree.h"
#include "TestPolicy.h"

namespace {

using Records = std::vector<std::pair<QByteArray, QString>>;

Records Sequential(DirectoryLister& lister, const QString& root) {
  FolderInfo records;
  EXPECT_EQ(ScanOnCallingThread(lister, root, records), ScanOutcome::Completed);
  return records.Records();
}

// A random tree with files, dot entries, links to files and folders, hard links across
// folders (dot folders too), a link loop and a deep chain.
void MakeRandomTree(TempTree& tree, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<QByteArray> folders{""};
  std::vector<QByteArray> dotFolders;
  for (int i = 0; i < 300; ++i) {
    const QByteArray parent = folders[random() % folders.size()];
    const QByteArray name = parent + (random() % 7 == 0 ? "." : "") + "d" + QByteArray::number(i);
    tree.Folder(name);
    (name.contains("/.") || name.startsWith(".") ? dotFolders : folders).push_back(name + "/");
  }
  std::vector<QByteArray> files;
  for (int i = 0; i < 1500; ++i) {
    const QByteArray parent = folders[random() % folders.size()];
    files.push_back(parent + (random() % 9 == 0 ? ".f" : "f") + QByteArray::number(i));
    tree.File(files.back(), random() % 100000);
  }
  for (int i = 0; i < 60; ++i) {
    const QByteArray& file = files[random() % files.size()];
    const std::vector<QByteArray>& in = random() % 5 == 0 && !dotFolders.empty() ? dotFolders : folders;
    tree.HardLink(file, in[random() % in.size()] + "h" + QByteArray::number(i));
  }
  for (int i = 0; i < 12; ++i) {
    const QByteArray from = folders[random() % folders.size()];
    const QByteArray to = folders[random() % folders.size()];
    tree.Link(tree.Root() + to, from + "link" + QByteArray::number(i));
  }
  tree.Link("..", folders[1] + "up");
  tree.Link("/proc", "proc-link");
  tree.Folder("Case");
  tree.Folder("case");
  tree.File("case/x", 5);
  tree.Folder("locked");
  tree.File("locked/x", 5);
  tree.Folder("bad\xfe");
  tree.File("bad\xfe/x", 9);
  tree.Chain("", "chain", 300, 77);
}

TEST(ParallelFolderScanner, GivesTheSequentialRecordsOnEveryThreadCount) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TempTree tree;
    MakeRandomTree(tree, seed);
    CountingLister lister;
    lister.denied.insert("locked");

    const Records reference = Sequential(lister, tree.RootKey());
    ASSERT_GT(reference.size(), 500u);
    for (int threads : {1, 2, 8}) {
      TestPolicy policy(threads);
      ParallelFolderScanner scanner(lister, policy);
      // A small descriptor bound makes the whole-path fallback part of the test.
      scanner.SetMaxHeldFolders(4);
      scanner.SetProgress([](const ScanCounters&) {}, std::chrono::milliseconds(1));
      FolderInfo records;
      ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed);
      EXPECT_EQ(records.Records(), reference) << "seed " << seed << ", threads " << threads;
      // Every folder's record is stored after those below it: the root's comes last.
      EXPECT_EQ(records.Position(tree.RootKey()), records.Count());
      EXPECT_EQ(lister.open.load(), 0);
      EXPECT_LE(lister.maxOpen.load(), 64 + 4 + 2 * threads);
    }
  }
}

TEST(ParallelFolderScanner, ProgressRunsOnTheCallingThread) {
  TempTree tree;
  tree.Chain("", "c", 200, 1);
  PosixDirectoryLister lister;
  TestPolicy policy(4);
  ParallelFolderScanner scanner(lister, policy);
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  scanner.SetProgress([&](const ScanCounters&) { elsewhere |= std::this_thread::get_id() != caller; },
                      std::chrono::milliseconds(1));
  FolderInfo records;
  ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed);
  EXPECT_EQ(*records.Record(tree.RootKey()), QStringLiteral("11"));
  EXPECT_FALSE(elsewhere);
}

// Every level of a chain also holds a sibling folder, so the walk climbs back to folders
// whose descriptors it gave up; it reopens them from the nearest ancestor still open.
TEST(ParallelFolderScanner, FewDescriptorsOnADeepBushyChain) {
  TempTree tree;
  QByteArray level;
  for (int depth = 0; depth < 60; ++depth) {
    tree.Folder(level + "side");
    tree.File(level + "side/f", depth + 1);
    tree.Folder(level + "deep");
    level += "deep/";
  }
  CountingLister lister;
  const Records reference = Sequential(lister, tree.RootKey());
  ASSERT_EQ(reference.size(), 121u);
  for (int maxHeld : {0, 1, 3}) {
    for (int threads : {1, 3}) {
      CountingLister bounded;
      TestPolicy policy(threads);
      ParallelFolderScanner scanner(bounded, policy);
      scanner.SetMaxHeldFolders(maxHeld);
      FolderInfo records;
      ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed);
      EXPECT_EQ(records.Records(), reference) << maxHeld << ", threads " << threads;
      // Held folders and, per thread, the folder being read and the two a walk down from the
      // nearest held ancestor (or the root) has open on its way.
      EXPECT_LE(bounded.maxOpen.load(), maxHeld + 3 * threads) << maxHeld << ", threads " << threads;
      EXPECT_EQ(bounded.open.load(), 0);
    }
  }
  const auto root = std::find_if(reference.begin(), reference.end(),
                                 [&](const auto& record) { return record.first == tree.Root(); });
  ASSERT_NE(root, reference.end());
  EXPECT_EQ(root->second, QStringLiteral("1") + QString::number(60 * 61 / 2));
}

// A folder of thousands of subfolders, a few of which hold subfolders of their own: the
// walk hands its subfolders out a share at a time, to every thread count and under a small
// descriptor bound alike.
TEST(ParallelFolderScanner, AWideFolderGivesTheSequentialRecords) {
  TempTree tree;
  constexpr int kWide = 5000;
  constexpr int kInner = 40;
  std::int64_t bytes = 0;
  int folders = 1;
  for (int i = 0; i < kWide; ++i) {
    const QByteArray name = "w" + QByteArray::number(i);
    tree.Folder(name);
    tree.File(name + "/f", i + 1);
    bytes += i + 1;
    ++folders;
    // Some hold many subfolders, some a few.
    const int inner = i % 1000 == 0 ? kInner : i % 7 == 0 ? i % 3 + 1 : 0;
    for (int j = 0; j < inner; ++j) {
      tree.Folder(name + "/s" + QByteArray::number(j));
      tree.File(name + "/s" + QByteArray::number(j) + "/g", 2);
      bytes += 2;
      ++folders;
    }
  }
  CountingLister lister;
  const Records reference = Sequential(lister, tree.RootKey());
  ASSERT_EQ(reference.size(), static_cast<std::size_t>(folders));
  const auto root = std::find_if(reference.begin(), reference.end(),
                                 [&](const auto& record) { return record.first == tree.Root(); });
  ASSERT_NE(root, reference.end());
  EXPECT_EQ(root->second, QStringLiteral("1") + QString::number(bytes));
  for (int maxHeld : {2, 1 << 20}) {
    for (int threads : {2, 8}) {
      CountingLister counted;
      TestPolicy policy(threads);
      ParallelFolderScanner scanner(counted, policy);
      scanner.SetMaxHeldFolders(maxHeld);
      FolderInfo records;
      ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed);
      EXPECT_EQ(records.Records(), reference) << maxHeld << ", threads " << threads;
      EXPECT_EQ(records.Position(tree.RootKey()), records.Count());
      EXPECT_EQ(counted.open.load(), 0) << maxHeld << ", threads " << threads;
    }
  }
}

// With no worker thread to start, the calling thread walks alone and still calls progress.
TEST(ParallelFolderScanner, ScansOnTheCallingThreadWhenNoWorkerStarts) {
  TempTree tree;
  MakeRandomTree(tree, 4);
  CountingLister lister;
  const Records reference = Sequential(lister, tree.RootKey());
  for (int threads : {1, 6}) {
    TestPolicy policy(threads);
    policy.threadsFail = true;
    ParallelFolderScanner scanner(lister, policy);
    int progressCalls = 0;
    scanner.SetProgress([&](const ScanCounters&) { ++progressCalls; }, std::chrono::milliseconds(0));
    FolderInfo records;
    ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed) << threads;
    EXPECT_EQ(records.Records(), reference) << threads;
    EXPECT_GT(progressCalls, 0) << threads;
    EXPECT_EQ(lister.open.load(), 0);
  }
}

// Fails every listing made on a thread other than the one that built it (or on every thread).
class ThrowingLister : public CountingLister {
 public:
  std::thread::id caller = std::this_thread::get_id();
  bool everywhere = false;
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    if (everywhere || std::this_thread::get_id() != caller) {
      throw std::bad_alloc();
    }
    return CountingLister::Read(folder, out, detail, stop);
  }
};

// A worker that runs out of memory hands its folder back and stops; with none left the
// calling thread walks the rest, and only when it cannot either is the failure raised.
TEST(ParallelFolderScanner, OutOfMemoryOnTheWorkersLeavesTheWalkToTheCallingThread) {
  TempTree tree;
  MakeRandomTree(tree, 5);
  CountingLister plain;
  plain.denied.insert("locked");
  const Records reference = Sequential(plain, tree.RootKey());
  for (int threads : {1, 4}) {
    ThrowingLister lister;
    lister.denied.insert("locked");
    TestPolicy policy(threads);
    FolderInfo records;
    ASSERT_EQ(ParallelFolderScanner(lister, policy).Scan(tree.RootKey(), records), ScanOutcome::Completed);
    EXPECT_EQ(records.Records(), reference) << threads;
    EXPECT_EQ(lister.open.load(), 0) << threads;
  }
}

TEST(ParallelFolderScanner, FailureOnAWorkerIsRaisedOnTheCallingThread) {
  TempTree tree;
  MakeRandomTree(tree, 5);
  for (int threads : {1, 4}) {
    ThrowingLister lister;
    lister.everywhere = true;
    TestPolicy policy(threads);
    ParallelFolderScanner scanner(lister, policy);
    FolderInfo records;
    EXPECT_THROW(scanner.Scan(tree.RootKey(), records), std::bad_alloc) << threads;
    EXPECT_EQ(lister.open.load(), 0) << threads;
  }
}

}  // namespace
