#include "ParallelFolderScanner.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <semaphore>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "FileName.h"
#include "FolderScanner.h"
#include "ScanPool.h"

ParallelFolderScanner::ParallelFolderScanner(DirectoryLister& lister, ScanPolicy& policy, int threads)
    : lister_(lister), policy_(policy), threads_(std::max(0, threads)) {}

void ParallelFolderScanner::SetProgress(Progress progress, std::chrono::milliseconds interval) {
  progress_ = std::move(progress);
  interval_ = interval;
}

int ParallelFolderScanner::DescriptorBudget(int limit) { return std::clamp(limit / 4, 4, 1024); }

namespace {

// Joins the walking threads however the calling thread leaves, stopping them first when it
// leaves by an exception.
class Joiner {
 public:
  explicit Joiner(std::atomic<bool>& stop) : stop_(stop) {}
  ~Joiner() {
    if (std::uncaught_exceptions() > 0) {
      stop_.store(true, std::memory_order_relaxed);
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
  }
  Joiner(const Joiner&) = delete;
  Joiner& operator=(const Joiner&) = delete;
  std::vector<std::thread> threads;

 private:
  std::atomic<bool>& stop_;
};

}  // namespace

void ParallelFolderScanner::Drive(ScanContext& context, FolderInfo& records,
                                  const std::function<bool(std::chrono::milliseconds)>& wait,
                                  std::chrono::milliseconds drainInterval, const std::function<void()>& sample) {
  // The calling thread stores the records as they complete, so that little is left when the
  // walk ends, shows progress and adds workers; the workers do the scan.
  auto nextProgress = std::chrono::steady_clock::now() + interval_;
  auto nextSample = std::chrono::steady_clock::now() + sampleInterval_;
  while (!wait(drainInterval)) {
    if (sample && std::chrono::steady_clock::now() >= nextSample) {
      sample();
      nextSample = std::chrono::steady_clock::now() + sampleInterval_;
    }
    context.Drain(records);
    if (progress_ && std::chrono::steady_clock::now() >= nextProgress) {
      progress_(context.counters);
      nextProgress = std::chrono::steady_clock::now() + interval_;
    }
  }
}

// Between folders of a walk on the calling thread: stores records and shows progress.
std::function<void()> ParallelFolderScanner::Tick(ScanContext& context, FolderInfo& records) {
  auto next = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now() + interval_);
  return [this, &context, &records, next] {
    if (std::chrono::steady_clock::now() >= *next) {
      context.Drain(records);
      if (progress_) {
        progress_(context.counters);
      }
      *next = std::chrono::steady_clock::now() + interval_;
    }
  };
}

ScanOutcome ParallelFolderScanner::Scan(const QString& rootKey, FolderInfo& records) {
  const int budget = DescriptorBudget(policy_.DescriptorLimit());
  const int wanted = threads_ > 0 ? threads_ : policy_.Threads(rootKey);
  // Every worker keeps one folder open while it reads; half the budget is left for holding.
  const int most = std::max(1, budget / 2);
  const int threads = std::clamp(wanted, 1, most);
  // A count the caller chose stays as it is.
  const int bound = threads_ > 0 ? threads : std::clamp(policy_.MaxThreads(rootKey, threads), threads, most);
  std::atomic<bool> ownStop{false};
  std::atomic<bool>& stop = stop_ != nullptr ? *stop_ : ownStop;
  return threads == 1 ? WalkAlone(rootKey, records, stop, budget)
                      : WalkPool(rootKey, records, stop, budget, threads, bound);
}

ScanOutcome ParallelFolderScanner::WalkAlone(const QString& rootKey, FolderInfo& records, std::atomic<bool>& stop,
                                             int budget) {
  // One thread means a rotating disk (or a caller's choice): look entries up in inode order.
  ScanContext context(lister_, ListingDetail::SizesInInodeOrder, stop);
  FolderScanner scanner(lister_, budget, ListingDetail::SizesInInodeOrder);
  std::binary_semaphore done{0};
  {
    Joiner joiner(stop);
    try {
      joiner.threads.push_back(policy_.StartThread([&] {
        try {
          scanner.Walk(rootKey, context);
        } catch (...) {
          context.Fail(std::current_exception());
        }
        done.release();
      }));
    } catch (const std::system_error&) {
      scanner.Walk(rootKey, context, Tick(context, records));
      done.release();
    }
    // A single walking thread is often alone on its core: waking the caller often would
    // only take turns with it.
    Drive(context, records, [&](std::chrono::milliseconds ms) { return done.try_acquire_for(ms); }, interval_);
  }
  return context.Finish(records);
}

ScanOutcome ParallelFolderScanner::WalkPool(const QString& rootKey, FolderInfo& records, std::atomic<bool>& stop,
                                            int budget, int threads, int bound) {
  ScanContext context(lister_, ListingDetail::Sizes, stop);
  // Every worker the scan may grow to reads one folder at a time; the rest may be held.
  ScanPool pool(context, std::min(maxHeldCap_, budget - bound), bound);
  pool.Start(rootKey);
  // Each worker's thread id, 0 until it runs; slots are taken in start order.
  std::vector<std::atomic<int>> ids(static_cast<std::size_t>(bound));
  {
    Joiner joiner(stop);
    // False when the policy cannot start one more.
    const auto startWorker = [&] {
      const int slot = static_cast<int>(joiner.threads.size());
      std::atomic<int>& id = ids[static_cast<std::size_t>(slot)];
      try {
        joiner.threads.push_back(policy_.StartThread([this, &pool, &id, slot] {
          id.store(policy_.CurrentThreadId(), std::memory_order_relaxed);
          pool.Work(nullptr, slot);
        }));
      } catch (const std::system_error&) {
        return false;
      }
      return true;
    };
    while (static_cast<int>(joiner.threads.size()) < threads && startWorker()) {
    }
    if (joiner.threads.empty()) {
      const std::function<void()> tick = Tick(context, records);
      pool.Work(&tick, 0);
    }
    int most = joiner.threads.size() < static_cast<std::size_t>(threads) ? 0 : bound;
    std::vector<int> calling;
    const std::function<void()> grow = [&] {
      const int workers = static_cast<int>(joiner.threads.size());
      if (workers >= most || context.Stopping()) {
        return;
      }
      // Only a worker inside a file-system call can be waiting for the storage; one asleep
      // anywhere else waits for work or a lock.
      calling.clear();
      for (int i = 0; i < workers; ++i) {
        if (pool.InCall(i)) {
          calling.push_back(ids[static_cast<std::size_t>(i)].load(std::memory_order_relaxed));
        }
      }
      const int wanted =
          ScanPolicy::WorkersWanted(workers, policy_.ThreadsWaitingOnStorage(calling), pool.Idle(), most);
      while (static_cast<int>(joiner.threads.size()) < wanted) {
        if (!startWorker()) {
          most = 0;  // the system starts no more: go on with those there are
          break;
        }
      }
    };
    Drive(context, records, [&](std::chrono::milliseconds ms) { return pool.WaitDone(ms); },
          std::min(interval_, std::chrono::milliseconds(10)), grow);
  }
  return context.Finish(records);
}
