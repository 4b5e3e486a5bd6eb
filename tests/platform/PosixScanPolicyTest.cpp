#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "PosixScanPolicy.h"

namespace {

TEST(PosixScanPolicy, ReadsTheSoftDescriptorLimitAtEachCall) {
  PosixScanPolicy policy;
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit lowered = saved;
  lowered.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const int seen = policy.DescriptorLimit();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(seen, 100);
  EXPECT_GE(policy.DescriptorLimit(), 100);
}

TEST(PosixScanPolicy, ThreadsStayWithinTheAllowedCores) {
  PosixScanPolicy policy;
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  for (const char* folder : {"/", "/tmp/", "/proc/", "/no/such/folder/"}) {
    const int threads = policy.Threads(QString::fromLatin1(folder));
    EXPECT_GE(threads, 1) << folder;
    EXPECT_LE(threads, CPU_COUNT(&allowed)) << folder;
  }
}

// A parallel walk may grow to 64 workers on any number of cores (waiting workers use no
// core); a single walk (a rotating disk) stays one.
TEST(PosixScanPolicy, BoundOfTheWorkerCount) {
  PosixScanPolicy policy;
  EXPECT_EQ(policy.MaxThreads(QStringLiteral("/tmp/"), 1), 1);
  EXPECT_EQ(policy.MaxThreads(QStringLiteral("/tmp/"), 2), 64);
  EXPECT_EQ(policy.MaxThreads(QStringLiteral("/tmp/"), 100), 100);
}

// Of threads the scan says are inside a file-system call, one asleep counts (from outside a
// FUSE server's answer looks like any sleep); a running one and one that has ended do not.
TEST(PosixScanPolicy, SleepingThreadsCountRunningAndEndedOnesDoNot) {
  PosixScanPolicy policy;
  std::mutex mutex;
  std::condition_variable cv;
  int sleeperId = 0;
  bool release = false;
  std::thread sleeper([&] {
    std::unique_lock<std::mutex> lock(mutex);
    sleeperId = policy.CurrentThreadId();
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  int endedId = 0;
  std::thread([&] { endedId = policy.CurrentThreadId(); }).join();
  {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return sleeperId != 0; });
  }
  EXPECT_NE(sleeperId, policy.CurrentThreadId());
  EXPECT_EQ(policy.ThreadsWaitingOnStorage({policy.CurrentThreadId(), endedId, 0}), 0);
  EXPECT_EQ(policy.ThreadsWaitingOnStorage({sleeperId, policy.CurrentThreadId(), endedId, 0}), 1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  cv.notify_all();
  sleeper.join();
}

// The decision after one look at the workers: workers, of them waiting for the disk, of
// them idle, the bound → the count wanted.
TEST(ScanPolicy, WorkersWanted) {
  struct Case {
    int workers, waiting, idle, bound, wanted;
  };
  const Case cases[] = {
      {15, 0, 0, 60, 15},   // warm cache: nobody waits
      {15, 3, 0, 60, 15},   // under a quarter waiting: the noise of a warm cache
      {16, 4, 0, 60, 20},   // a quarter waiting: one joins for each
      {15, 15, 0, 60, 30},  // all waiting
      {30, 30, 0, 60, 60},
      {60, 60, 0, 60, 60},  // at the bound
      {50, 40, 0, 60, 60},  // never past it
      {15, 8, 8, 60, 15},   // idle workers make up for the waiting ones
      {15, 8, 3, 60, 20},
      {1, 1, 0, 1, 1},      // a single walk
      {70, 70, 0, 64, 70},  // more than the bound already: no change, no shrinking
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanPolicy::WorkersWanted(c.workers, c.waiting, c.idle, c.bound), c.wanted)
        << c.workers << " workers, " << c.waiting << " waiting, " << c.idle << " idle, bound " << c.bound;
  }
  // Waiting all the time, the count reaches the bound in a few looks.
  int workers = 15;
  for (int look = 0; look < 3; ++look) {
    workers = ScanPolicy::WorkersWanted(workers, workers, 0, 60);
  }
  EXPECT_EQ(workers, 60);
}

// A worker runs on a stack of the policy's size, not the process's default of 8 MiB.
TEST(PosixScanPolicy, StartedThreadRunsTheWorkOnASmallStack) {
  std::atomic<bool> ran{false};
  std::size_t stack = 0;
  ScanThread thread = PosixScanPolicy::Shared().StartThread([&] {
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
      ::pthread_attr_getstacksize(&attributes, &stack);
      ::pthread_attr_destroy(&attributes);
    }
    ran = true;
  });
  thread.join();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(thread.joinable());
  EXPECT_GE(stack, PosixScanPolicy::kWorkerStack);
  EXPECT_LT(stack, PosixScanPolicy::kWorkerStack + (std::size_t{1} << 20));
}

}  // namespace
