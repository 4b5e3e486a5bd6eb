#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>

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

TEST(PosixScanPolicy, StartedThreadRunsTheWork) {
  std::atomic<bool> ran{false};
  std::thread thread = PosixScanPolicy::Shared().StartThread([&] { ran = true; });
  thread.join();
  EXPECT_TRUE(ran);
}

}  // namespace
