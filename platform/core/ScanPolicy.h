#pragma once

#include <QString>

#include <functional>
#include <thread>

// What the scan asks of the system beside the directory listing: how many threads to walk
// with, how many descriptors it may hold, and how to start a thread. Tests replace it to
// try limits the machine does not have.
class ScanPolicy {
 public:
  virtual ~ScanPolicy() = default;

  // Worker threads for a scan of `rootKey`: one per core this process may run on, one when
  // the folder lies on a real rotating disk (where a parallel walk makes the heads seek).
  virtual int Threads(const QString& rootKey) = 0;
  // The soft limit on open descriptors (RLIMIT_NOFILE), read anew at each call.
  virtual int DescriptorLimit() = 0;
  // Starts `work` on a new thread; throws std::system_error when no thread can be started.
  virtual std::thread StartThread(std::function<void()> work) = 0;
};
