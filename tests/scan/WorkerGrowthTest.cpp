// The scan's worker count through the policy's seam: warm cache, workers waiting for the
// disk, a rotating disk, and stop, failure and the descriptor budget with added workers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "CountingLister.h"
#include "ParallelFolderScanner.h"
#include "TempTree.h"
#include "TestPolicy.h"

namespace {

using Records = std::vector<std::pair<QByteArray, QString>>;

// Holds every listing but the first (the root's) until `gate` says so (or 20 s pass, so
// that a fault fails the test instead of hanging it): every worker with a folder then waits
// inside a listing. `then` runs once the gate has opened, on each held listing's thread.
class GateLister : public CountingLister {
 public:
  std::function<bool()> gate = [] { return true; };
  std::function<void()> then = [] {};
  bool awaitStop = false;  // after `then`, until the scan's stop flag is up
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const bool held = reads_.fetch_add(1) > 0;
    while (held && !gate() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (held) {
      then();
      // A stop asked for from here reaches the workers through the calling thread.
      while (awaitStop && stop != nullptr && !stop->load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return CountingLister::Read(folder, out, detail, stop);
  }

 private:
  std::atomic<int> reads_{0};
};

class WorkerGrowth : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wide enough at the top that there is a folder for every worker the bound allows.
    for (int i = 0; i < 24; ++i) {
      const QByteArray a = "a" + QByteArray::number(i);
      tree.Folder(a);
      for (int j = 0; j < 3; ++j) {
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

// How many workers a completed scan ran with, each case for its reason. The listings are
// held until the gate opens, so that the scan has the time to add workers if it would.
TEST_F(WorkerGrowth, WorkersGrowOnlyWhileTheyWaitAndWithinTheirBounds) {
  enum class Gate { Open, Samples, Started, Turns };
  const struct {
    const char* why;
    int threads;  // the policy's count
    int bound;    // the policy's most
    TestPolicy::Disk disk;
    int chosen;          // the caller's count, 0 for the policy's
    int startsBeforeFailing;  // -1: every thread starts
    int descriptorLimit;      // 0: the process's own
    Gate gate;           // what the listings wait for: 5 samples or turns, or `workers` started
    int workers;
  } cases[] = {
      {"a warm cache keeps one worker per core", 3, 12, TestPolicy::Disk::NeverWaits, 0, -1, 0, Gate::Samples, 3},
      {"workers waiting for the disk grow to the bound", 3, 12, TestPolicy::Disk::AlwaysWaits, 0, -1, 0,
       Gate::Started, 12},
      {"a rotating disk gets one thread and the single walk", 1, 12, TestPolicy::Disk::AlwaysWaits, 0, -1, 0,
       Gate::Open, 1},
      {"a count the caller chose does not grow, however often the loop runs", 3, 12,
       TestPolicy::Disk::AlwaysWaits, 4, -1, 0, Gate::Turns, 4},
      {"when no more threads start, the walk goes on with those it has", 3, 12, TestPolicy::Disk::AlwaysWaits, 0,
       5, 0, Gate::Started, 5},
      // A limit of 40 gives a budget of 10, of which each worker takes one while it reads.
      {"added workers stay within the descriptor budget", 2, 64, TestPolicy::Disk::AlwaysWaits, 0, -1, 40,
       Gate::Started, 5},
  };
  ASSERT_EQ(ParallelFolderScanner::DescriptorBudget(40), 10);
  for (const auto& c : cases) {
    GateLister gated;
    // The budget is counted as the program's lister spends descriptors.
    gated.wholePaths = true;
    TestPolicy policy(c.threads, c.bound, c.disk);
    policy.threadsBeforeFailing = c.startsBeforeFailing;
    policy.descriptorLimit = c.descriptorLimit;
    ParallelFolderScanner scanner(gated, policy, c.chosen);
    scanner.SetSampleInterval(std::chrono::milliseconds(1));
    std::atomic<int> turns{0};
    scanner.SetProgress([&](const ScanCounters&) { ++turns; }, std::chrono::milliseconds(1));
    gated.gate = [&] {
      switch (c.gate) {
        case Gate::Samples: return policy.samples.load() >= 5;
        case Gate::Started: return policy.started.load() >= c.workers;
        case Gate::Turns: return turns.load() >= 5;
        case Gate::Open: break;
      }
      return true;
    };
    FolderInfo records;
    ASSERT_EQ(scanner.Scan(tree.RootKey(), records), ScanOutcome::Completed) << c.why;
    EXPECT_EQ(records.Records(), reference) << c.why;
    EXPECT_EQ(policy.started.load(), c.workers) << c.why;
    EXPECT_EQ(gated.open.load(), 0) << c.why;
    if (c.descriptorLimit > 0) {
      EXPECT_LE(gated.maxOpen.load(), ParallelFolderScanner::DescriptorBudget(c.descriptorLimit)) << c.why;
    }
  }
}

TEST_F(WorkerGrowth, StopReachesTheAddedWorkers) {
  TestPolicy policy(3, 12, TestPolicy::Disk::AlwaysWaits);
  std::atomic<bool> stop{false};
  lister.gate = [&] { return policy.started.load() >= 12; };
  lister.then = [&] { stop = true; };
  lister.awaitStop = true;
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

}  // namespace
