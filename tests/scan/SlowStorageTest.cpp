// The scan over storage that fails, is slow or hangs, through slowfs (a FUSE mirror of a
// real tree): EIO on a folder's open, midway through its listing and on one entry, a
// listing that changes between two reads, a server whose waits should add workers, and a
// folder whose listing never returns.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "CountingLister.h"
#include "FileName.h"
#include "ParallelFolderScanner.h"
#include "PosixDirectoryLister.h"
#include "ScanRun.h"
#include "SlowFs.h"
#include "TempTree.h"
#include "TestPolicy.h"

namespace {

// slowfs serves a listing in batches of this many entries (its --batch option).
constexpr int kBatch = 16;

class SlowStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"ok", "bad-open", "bad-open/sub", "long", "one-bad"}) {
      tree.Folder(folder);
    }
    tree.File("ok/f1", 10);
    tree.File("ok/f2", 20);
    tree.File("bad-open/g", 100);
    // 40 files of 1 byte in three batches; names in byte order, as slowfs lists them.
    for (int i = 0; i < 40; ++i) {
      tree.File("long/n" + QByteArray::number(100 + i), 1);
    }
    tree.File("one-bad/a", 1);
    tree.File("one-bad/b", 2);
    tree.File("one-bad/c", 4);
  }

  // Scans the slowfs mount with `threads` walkers; nothing when slowfs cannot mount here.
  std::optional<FolderInfo> Scan(SlowFs& fs, int threads) {
    FolderInfo records;
    TestPolicy policy(threads);
    ParallelFolderScanner scanner(lister, policy, threads);
    EXPECT_EQ(scanner.Scan(fs.RootKey(), records), ScanOutcome::Completed);
    return records;
  }

  static FolderInfo::Values Find(const FolderInfo& records, SlowFs& fs, const char* relative) {
    const std::optional<FolderInfo::Values> values = records.Find(fs.RootKey() + QString::fromUtf8(relative));
    EXPECT_TRUE(values.has_value()) << relative;
    return values.value_or(FolderInfo::Values{false, 0, false, false});
  }

  TempTree tree;
  CountingLister lister;
};

struct Failure {
  const char* option;   // slowfs option
  const char* folder;   // the folder it hits
  bool entered;         // listed at all
  unsigned total;       // bytes counted in it
  bool incomplete;
  int error;            // the reason it is marked unread; 0: not unread
};

// Each failure hits one folder; the rest of the tree is counted as it is, and the root
// remembers that a folder below it was not read in full. A folder whose open or listing
// failed is unread with the error; one that lost an entry is incomplete, not unread.
// Expected totals follow the tree: "long" holds 40 files of 1 byte and its listing fails
// from its second batch of 16 entries on, so the 16 of the first batch count; "one-bad"
// loses its 2-byte "b".
TEST_F(SlowStorage, EioMarksItsFolderAndTheScanGoesOn) {
  const Failure failures[] = {
      {"--eio-open=bad-open", "bad-open/", false, 0, true, EIO},
      {"--eio-readdir=long:2", "long/", true, kBatch, true, EIO},
      {"--eio-getattr=one-bad/b", "one-bad/", true, 1 + 4, true, 0},
      {"--eio-getattr=nothing/there", "long/", true, 40, false, 0},
  };
  for (const Failure& failure : failures) {
    SlowFs fs(tree.Root(), {failure.option, "--batch=" + QString::number(kBatch)});
    if (!fs.Mounted()) {
      GTEST_SKIP() << fs.Why().toStdString();
    }
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(QString("%1, %2 threads").arg(failure.option).arg(threads).toStdString());
      const std::optional<FolderInfo> records = Scan(fs, threads);
      ASSERT_TRUE(records.has_value());
      const FolderInfo::Values hit = Find(*records, fs, failure.folder);
      EXPECT_EQ(hit.entered, failure.entered);
      EXPECT_EQ(static_cast<unsigned>(hit.total), failure.total);
      EXPECT_EQ(hit.incomplete, failure.incomplete);
      const FolderInfo::Marks marks = records->MarksOf(fs.RootKey() + QString::fromUtf8(failure.folder));
      EXPECT_EQ(marks.error, failure.error);
      EXPECT_EQ(marks.unread, failure.error != 0 ? 1u : 0u);
      EXPECT_EQ(records->MarksOf(fs.RootKey()).unread, failure.error != 0 ? 1u : 0u);
      const FolderInfo::Values ok = Find(*records, fs, "ok/");
      EXPECT_EQ(static_cast<unsigned>(ok.total), 30u);
      EXPECT_FALSE(ok.incomplete);
      const FolderInfo::Values root = Find(*records, fs, "");
      EXPECT_EQ(root.incomplete, failure.incomplete);
      // Everything but what the failure hid: bad-open's 100 bytes, long's 40, one-bad's 7.
      const unsigned others = 30 + (failure.folder == std::string("bad-open/") ? 0 : 100) +
                              (failure.folder == std::string("long/") ? 0 : 40) +
                              (failure.folder == std::string("one-bad/") ? 0 : 7);
      EXPECT_EQ(static_cast<unsigned>(root.total), others + failure.total);
    }
  }
}

// A file appears in front of what was read while the folder is being listed, so that the
// next batch repeats the last entry of the first: every entry seen counts once, and the new
// file, which the listing never showed, does not count.
TEST_F(SlowStorage, ListingThatChangesBetweenReadsCountsEachEntryOnce) {
  SlowFs fs(tree.Root(), {"--change=long", "--batch=" + QString::number(kBatch)});
  if (!fs.Mounted()) {
    GTEST_SKIP() << fs.Why().toStdString();
  }
  const std::optional<FolderInfo> first = Scan(fs, 2);
  ASSERT_TRUE(first.has_value());
  const FolderInfo::Values changed = Find(*first, fs, "long/");
  EXPECT_EQ(static_cast<unsigned>(changed.total), 40u);
  EXPECT_FALSE(changed.incomplete);
  // Read again, the folder shows the new file of 7 bytes from the start.
  const std::optional<FolderInfo> again = Scan(fs, 2);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(static_cast<unsigned>(Find(*again, fs, "long/").total), 40u + 7u);
}

// Workers that wait for a slow server sleep interruptibly ("S"), not as for a disk ("D"):
// the scan still sees them waiting inside their file-system calls and adds workers.
TEST_F(SlowStorage, WorkersWaitingForASlowServerAreAdded) {
  tree.Folder("wide");
  for (int i = 0; i < 24; ++i) {
    tree.Folder("wide/w" + QByteArray::number(i));
    tree.File("wide/w" + QByteArray::number(i) + "/f", 1);
  }
  SlowFs fs(tree.Root(), {"--latency-us=5000"});
  if (!fs.Mounted()) {
    GTEST_SKIP() << fs.Why().toStdString();
  }
  TestPolicy policy(2, 8, TestPolicy::Disk::Real);
  FolderInfo records;
  ParallelFolderScanner scanner(lister, policy);
  scanner.SetSampleInterval(std::chrono::milliseconds(5));
  ASSERT_EQ(scanner.Scan(fs.RootKey(), records), ScanOutcome::Completed);
  EXPECT_GT(policy.started.load(), 2);
  EXPECT_EQ(static_cast<unsigned>(Find(records, fs, "wide/").total), 24u);
}

}  // namespace

namespace {

// Waits up to 10 s for `done`.
bool Eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// One folder's listing never returns: the rest of the tree is counted meanwhile, a stop
// returns although that worker is still stuck (it is left behind, not waited for), a new
// scan works beside it, the budgets count it until it comes back, and then it is gone.
TEST_F(SlowStorage, HungFolderLeavesTheScanFreeToStopAndTheNextToRun) {
  tree.Folder("stuck");
  tree.File("stuck/x", 5);
  tree.Folder("rest");
  for (int i = 0; i < 20; ++i) {
    tree.Folder("rest/r" + QByteArray::number(i));
    tree.File("rest/r" + QByteArray::number(i) + "/f", 1);
  }
  SlowFs fs(tree.Root(), {"--block=stuck"});
  if (!fs.Mounted()) {
    GTEST_SKIP() << fs.Why().toStdString();
  }
  // Every folder but the stuck one: the root, ok, bad-open (and its sub), long, one-bad,
  // rest and its 20.
  const std::uint64_t others = 1 + 5 + 1 + 20;
  TestPolicy policy(4, 8);
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> seen{0};
  auto scan = std::async(std::launch::async, [&] {
    // The process-wide lister: a worker left behind may use it after the test.
    ParallelFolderScanner scanner(PosixDirectoryLister::Shared(), policy);
    scanner.SetStop(&stop);
    scanner.SetProgress(
        [&](const ScanCounters& counters) {
          seen = counters.folders.load();
          if (seen.load() >= others) {
            stop = true;  // as Escape does, from the progress callback
          }
        },
        std::chrono::milliseconds(5));
    FolderInfo records;
    return scanner.Scan(fs.RootKey(), records);
  });
  if (scan.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    fs.Release();
    FAIL() << "the scan did not return; it had counted " << seen.load() << " folders";
  }
  EXPECT_EQ(scan.get(), ScanOutcome::Stopped);
  EXPECT_GE(seen.load(), others);
  // The stuck worker alone is left, and counts against the next scans' budgets.
  EXPECT_TRUE(Eventually([] { return ScanRun::StrayThreads() == 1; })) << ScanRun::StrayThreads();
  EXPECT_GE(ScanRun::StrayDescriptors(), 1);

  FolderInfo next;
  ParallelFolderScanner again(PosixDirectoryLister::Shared(), policy);
  ASSERT_EQ(again.Scan(fs.RootKey() + "rest/", next), ScanOutcome::Completed);
  EXPECT_EQ(static_cast<unsigned>(Find(next, fs, "rest/").total), 20u);
  EXPECT_EQ(ScanRun::StrayThreads(), 1);

  fs.Release();
  EXPECT_TRUE(Eventually([] { return ScanRun::StrayThreads() == 0 && ScanRun::StrayDescriptors() == 0; }))
      << ScanRun::StrayThreads() << " threads, " << ScanRun::StrayDescriptors() << " descriptors";
}

}  // namespace
