// The scan's worker count through the policy's seam: warm cache, workers waiting for the
// disk, a rotating disk, and stop, failure and the descriptor budget with added workers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "CountingLister.h"
#include "TestPolicy.h"
#include "ParallelFolderScanner.h"
#include "TempTree.h"
#include "TestPolicy.h"

namespace {

using Records = std::vector<std::pair<QByteArray, QString>>;

// Holds every listing until `gate` says so (or 20 s pass, so that a fault fails the test
// instead of hanging it); `then` runs once the gate has opened, on the listing thread.
class GateLister : public CountingLister {
 public:
  std::function<bool()> gate = [] { return true; };
  std::function<void()> then = [] {};
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gate() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    then();
    return CountingLister::Read(folder, out, detail, stop);
  }
};

class WorkerGrowth : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      const QByteArray a = "a" + QByteArray::number(i);
      tree.Folder(a);
      for (int j = 0; j < 6; ++j) {
        tree.Folder(a + "/b" + QByteArray::number(j));
        tree.File(a + "/b" + QByteArray::number(j) + "/f", 10 * i + j);
      }
      tree.HardLink("a0/b0/f", a + "/h");
    }
    CountingLister plain;
    FolderInfo records;
    ASSERT_EQ(ScanOnCallingThread(plain, tree.RootKey(), records), ScanOutcome::Completed);
    reference = records.Records();
  }

  ScanOutcome Scan(TestPolicy& policy, FolderInfo& records, std::atomic<bool>* stop = nullptr) {
    ParallelFolderScanner scanner(lister, policy);
    scanner.SetSampleInterval(std::chrono::milliseconds(1));
    scanner.SetStop(stop);
    return scanner.Scan(tree.RootKey(), records);
  }

  TempTree tree;
  Records reference;
  GateLister lister;
};

TEST_F(WorkerGrowth, WarmCacheKeepsOneWorkerPerCore) {
  TestPolicy policy(3, 12, TestPolicy::Disk::NeverWaits);
  // The listings wait until the workers have been looked at several times.
  lister.gate = [&] { return policy.samples.load() >= 5; };
  FolderInfo records;
  ASSERT_EQ(Scan(policy, records), ScanOutcome::Completed);
  EXPECT_EQ(records.Records(), reference);
  EXPECT_EQ(policy.started.load(), 3);
}

TEST_F(WorkerGrowth, WaitingWorkersGrowToTheBound) {
  TestPolicy policy(3, 12, TestPolicy::Disk::AlwaysWaits);
  lister.gate = [&] { return policy.started.load() >= 12; };
  FolderInfo records;
  ASSERT_EQ(Scan(policy, records), ScanOutcome::Completed);
  EXPECT_EQ(records.Records(), reference);
  EXPECT_EQ(policy.started.load(), 12);
  EXPECT_EQ(lister.open.load(), 0);
}

// A rotating disk gets one thread from the policy and keeps the single walk.
TEST_F(WorkerGrowth, RotatingDiskKeepsOneWorker) {
  TestPolicy policy(1, 12, TestPolicy::Disk::AlwaysWaits);
  FolderInfo records;
  ASSERT_EQ(Scan(policy, records), ScanOutcome::Completed);
  EXPECT_EQ(records.Records(), reference);
  EXPECT_EQ(policy.started.load(), 1);
}

// A count the caller chose does not grow.
TEST_F(WorkerGrowth, ChosenCountStays) {
  TestPolicy policy(3, 12, TestPolicy::Disk::AlwaysWaits);
  ParallelFolderScanner scanner(lister, policy, 4);
  scanner.SetSampleInterval(std::chrono::milliseconds(1));
  // The calling thread's loop, which would add workers, runs several times meanwhile.
  std::atomic<int> turns{0};
  scanner.SetProgress([&](const ScanCounters&) { ++turns; }, std::chrono::milliseconds(1));
  lister.gate = [&] { return turns.load() >= 5; };
  FolderInfo records;
  ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed);
  EXPECT_EQ(records.Records(), reference);
  EXPECT_EQ(policy.started.load(), 4);
}

// When no more threads start, the scan goes on with the workers it has.
TEST_F(WorkerGrowth, WorkerThatCannotJoinLeavesTheWalkToTheOthers) {
  TestPolicy policy(3, 12, TestPolicy::Disk::AlwaysWaits);
  policy.threadsBeforeFailing = 5;
  lister.gate = [&] { return policy.started.load() >= 5; };
  FolderInfo records;
  ASSERT_EQ(Scan(policy, records), ScanOutcome::Completed);
  EXPECT_EQ(records.Records(), reference);
  EXPECT_EQ(policy.started.load(), 5);
}

TEST_F(WorkerGrowth, StopReachesTheAddedWorkers) {
  TestPolicy policy(3, 12, TestPolicy::Disk::AlwaysWaits);
  std::atomic<bool> stop{false};
  lister.gate = [&] { return policy.started.load() >= 12; };
  lister.then = [&] { stop = true; };
  FolderInfo records;
  EXPECT_EQ(Scan(policy, records, &stop), ScanOutcome::Stopped);
  EXPECT_EQ(policy.started.load(), 12);
  EXPECT_EQ(lister.open.load(), 0);
}

TEST_F(WorkerGrowth, FailureOnAnAddedWorkerIsRaisedOnTheCallingThread) {
  TestPolicy policy(3, 12, TestPolicy::Disk::AlwaysWaits);
  lister.gate = [&] { return policy.started.load() >= 12; };
  lister.then = [] { throw std::bad_alloc(); };
  FolderInfo records;
  EXPECT_THROW(Scan(policy, records), std::bad_alloc);
  EXPECT_EQ(lister.open.load(), 0);
}

// Added workers stay within the descriptor budget: a limit of 40 gives a budget of 10, of
// which each worker takes one while it reads, so at most 5 workers.
TEST_F(WorkerGrowth, DescriptorBudgetBoundsTheAddedWorkers) {
  TestPolicy policy(2, 64, TestPolicy::Disk::AlwaysWaits);
  policy.descriptorLimit = 40;
  ASSERT_EQ(ParallelFolderScanner::DescriptorBudget(40), 10);
  lister.gate = [&] { return policy.started.load() >= 5; };
  FolderInfo records;
  ASSERT_EQ(Scan(policy, records), ScanOutcome::Completed);
  EXPECT_EQ(records.Records(), reference);
  EXPECT_EQ(policy.started.load(), 5);
  EXPECT_LE(lister.maxOpen.load(), 10);
  EXPECT_EQ(lister.open.load(), 0);
}

}  // namespace
