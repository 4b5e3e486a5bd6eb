#pragma once

#include <atomic>
#include <system_error>

#include "PosixScanPolicy.h"

// The Linux policy with a fixed thread count, and optionally no thread that can start (as
// under a process limit or a small address-space limit).
class TestPolicy : public PosixScanPolicy {
 public:
  explicit TestPolicy(int threads) : threads_(threads) {}
  bool threadsFail = false;
  std::atomic<int> started{0};

  int Threads(const QString&) override { return threads_; }
  std::thread StartThread(std::function<void()> work) override {
    if (threadsFail) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    ++started;
    return PosixScanPolicy::StartThread(std::move(work));
  }

 private:
  int threads_;
};
