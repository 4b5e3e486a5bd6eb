#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "ScanThread.h"

// What the scan asks of the system beside the directory listing: how many threads to walk
// with and how far that number may grow, how many descriptors it may hold, how to start a
// thread and which threads wait for the disk. Tests replace it to try limits and disks the
// machine does not have.
class ScanPolicy {
 public:
  // The most threads that sort names or write texts beside the user-interface thread: past
  // eight, starting them costs more than the share of the work each takes.
  static constexpr int kMaxHelperThreads = 8;

  virtual ~ScanPolicy() = default;

  // Worker threads for a scan of `rootKey`: one per core this process may run on, one when
  // the folder lies on a real rotating disk (where a parallel walk makes the heads seek).
  virtual int Threads(const QString& rootKey) = 0;
  // The most workers a scan of `rootKey` that started with `threads` may grow to while they
  // wait for the disk: more reads in flight keep a solid-state or virtual disk busy. At
  // least `threads`; `threads` itself when it is 1.
  virtual int MaxThreads(const QString& rootKey, int threads) = 0;
  // The soft limit on open descriptors (RLIMIT_NOFILE), read anew at each call.
  virtual int DescriptorLimit() = 0;
  // Starts `work` on a new thread; throws std::system_error when no thread can be started.
  virtual ScanThread StartThread(std::function<void()> work) = 0;
  // The id of the calling thread, as ThreadsWaitingOnStorage takes it.
  virtual int CurrentThreadId() = 0;
  // How many of the threads of this process with the ids `threads`, each of which the scan
  // knows to be inside a file-system call, sleep in the kernel just now: for a disk, or for
  // the answer of a FUSE or network file system, whose waits are interruptible sleeps and
  // look like any other sleep from outside (a thread that has ended counts as not waiting).
  virtual int ThreadsWaitingOnStorage(const std::vector<int>& threads) = 0;
  // Gives the memory that the process's threads freed but their allocators keep back to the
  // system; called once a scan's walk has ended. Nothing by default.
  virtual void ReleaseFreeMemory() {}

  // The number of workers a scan should have after one look at its `workers`, of which
  // `waiting` sleep for the storage and `idle` wait for work, never above `bound`. Workers
  // join only while at least a quarter of them wait for the disk, a share a warm cache does
  // not reach (a busy core makes a worker runnable, not waiting); one joins for each
  // waiting worker that no idle one makes up for. The count never shrinks.
  static int WorkersWanted(int workers, int waiting, int idle, int bound);
};
