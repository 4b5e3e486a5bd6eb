// The scan over storage that fails or is slow, through slowfs (a FUSE mirror of a real
// tree): EIO on a folder's open, midway through its listing and on one entry, a listing
// that changes between two reads, and a server whose waits should add workers.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "CountingLister.h"
#include "FileName.h"
#include "ParallelFolderScanner.h"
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
