#include "ParallelFolderScanner.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "ScanPool.h"
#include "ScanRun.h"

ParallelFolderScanner::ParallelFolderScanner(DirectoryLister& lister, ScanPolicy& policy, int threads)
    : lister_(lister), policy_(policy), threads_(std::max(-1, threads)) {}

void ParallelFolderScanner::SetProgress(Progress progress, std::chrono::milliseconds interval) {
  progress_ = std::move(progress);
  interval_ = interval;
}

int ParallelFolderScanner::DescriptorBudget(int limit) { return std::clamp(limit / 4, 4, 1024); }

namespace {

// How long a stopped scan waits for its workers before it leaves those still inside the
// kernel behind: a stop returns within milliseconds unless a file system hangs.
constexpr std::chrono::milliseconds kStopGrace{40};

// Joins the walking threads however the calling thread leaves, stopping them first when it
// leaves by an exception; the threads of a run left behind are let go instead.
class Joiner {
 public:
  explicit Joiner(std::atomic<bool>& stop) : stop_(stop) {}
  ~Joiner() {
    if (std::uncaught_exceptions() > 0) {
      stop_.store(true, std::memory_order_relaxed);
    }
    for (ScanThread& thread : threads) {
      if (letGo) {
        thread.detach();
      } else {
        thread.join();
      }
    }
  }
  Joiner(const Joiner&) = delete;
  Joiner& operator=(const Joiner&) = delete;
  std::vector<ScanThread> threads;
  bool letGo = false;

 private:
  std::atomic<bool>& stop_;
};

}  // namespace

// The one progress gate: records are stored and progress shown at most every interval, both
// while the workers walk and while the calling thread walks itself.
std::function<void()> ParallelFolderScanner::Tick(ScanContext& context, FolderInfo& records) {
  auto next = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now() + interval_);
  return [this, &context, &records, next] {
    if (std::chrono::steady_clock::now() >= *next) {
      context.Drain(records);
      if (progress_) {
        progress_(context.Counters());
      }
      *next = std::chrono::steady_clock::now() + interval_;
    }
  };
}

bool ParallelFolderScanner::Drive(ScanRun& run, FolderInfo& records, const std::atomic<bool>& stop, int callerSlot,
                                  std::chrono::milliseconds drainInterval, const std::function<void()>& sample) {
  // The calling thread stores the records as they complete, so that little is left when the
  // walk ends, shows progress and adds workers; the workers do the scan.
  ScanPool& pool = run.pool;
  const std::function<void()> tick = Tick(run.context, records);
  auto nextSample = std::chrono::steady_clock::now() + sampleInterval_;
  std::optional<std::chrono::steady_clock::time_point> stopSeen;
  const auto passStop = [&] {
    if (!stopSeen && stop.load(std::memory_order_relaxed)) {
      run.stop.store(true, std::memory_order_relaxed);
      stopSeen = std::chrono::steady_clock::now();
    }
  };
  for (;;) {
    passStop();
    while (!pool.WaitDone(stopSeen ? std::min(drainInterval, std::chrono::milliseconds(5)) : drainInterval)) {
      if (stopSeen && std::chrono::steady_clock::now() - *stopSeen >= kStopGrace) {
        return false;  // a worker is stuck in a file-system call
      }
      if (std::chrono::steady_clock::now() >= nextSample) {
        sample();
        nextSample = std::chrono::steady_clock::now() + sampleInterval_;
      }
      run.context.Drain(records);
      tick();
      passStop();  // the progress callback is where a stop is usually asked for
    }
    if (!pool.TakeAbandoned()) {
      return true;
    }
    // Every worker ran out of memory: the calling thread walks the rest alone.
    pool.Work(&tick, true, callerSlot);
  }
}

ScanOutcome ParallelFolderScanner::Scan(const QString& rootKey, FolderInfo& records) {
  // Workers of earlier scans still stuck in the kernel keep their threads and descriptors.
  const int budget = std::max(4, DescriptorBudget(policy_.DescriptorLimit()) - ScanRun::StrayDescriptors());
  const int wanted = threads_ != 0 ? threads_ : policy_.Threads(rootKey);
  // Every worker keeps one folder open while it reads; half the budget is left for holding.
  const int most = std::max(1, budget / 2);
  const int threads = wanted < 0 ? 0 : std::clamp(wanted, 1, most);
  // A count the caller chose stays as it is, and so does the single walk of a rotating disk.
  const int bound =
      threads_ != 0 || threads <= 1
          ? threads
          : std::clamp(policy_.MaxThreads(rootKey, threads) - ScanRun::StrayThreads(), threads, most);
  std::atomic<bool> ownStop{false};
  std::atomic<bool>& stop = stop_ != nullptr ? *stop_ : ownStop;
  const ScanOutcome outcome = Walk(rootKey, records, stop, budget, threads, bound);
  // The walk's nodes and listings are freed by now, but where the workers allocated them.
  policy_.ReleaseFreeMemory();
  if (outcome == ScanOutcome::Completed) {
    CheckRoot(rootKey, records);
  }
  return outcome;
}

// A root that could not be opened is no scan at all: its error is raised.
void ParallelFolderScanner::CheckRoot(const QString& rootKey, const FolderInfo& records) {
  const FolderInfo::Marks marks = records.MarksOf(rootKey);
  const std::optional<FolderInfo::Values> root = records.Find(rootKey);
  if (root && !root->entered && marks.error != 0 && !root->hasSubFolders) {
    throw std::system_error(marks.error, std::generic_category());
  }
}

ScanOutcome ParallelFolderScanner::Walk(const QString& rootKey, FolderInfo& records, std::atomic<bool>& stop,
                                        int budget, int threads, int bound) {
  // One thread means a rotating disk (or a caller's choice): look entries up in inode order.
  const ListingDetail detail = threads == 1 ? ListingDetail::SizesInInodeOrder : ListingDetail::Sizes;
  // Every worker the scan may grow to reads one folder at a time; the rest may be held.
  // One slot per worker the scan may grow to, and the last for the calling thread.
  const int callerSlot = std::max(bound, 1);
  // Shared with the workers, so that a stopped scan can leave one stuck in the kernel behind.
  const std::shared_ptr<ScanRun> run(
      new ScanRun(lister_, detail, std::min(maxHeldCap_, budget - callerSlot), callerSlot + 1));
  run->stop.store(stop.load(std::memory_order_relaxed), std::memory_order_relaxed);
  ScanContext& context = run->context;
  ScanPool& pool = run->pool;
  pool.Start(rootKey);
  {
    Joiner joiner(run->stop);
    // False when the policy cannot start one more.
    const auto startWorker = [&] {
      const int slot = static_cast<int>(joiner.threads.size());
      ScanPolicy* policy = &policy_;
      // Counted before it runs, so that the last worker to leave is known as the last.
      pool.WorkerStarting();
      run->Enter();
      try {
        joiner.threads.push_back(policy_.StartThread([run, policy, slot] {
          run->ids[static_cast<std::size_t>(slot)].store(policy->CurrentThreadId(), std::memory_order_relaxed);
          run->pool.Work(nullptr, false, slot);
          run->Leave();
        }));
      } catch (const std::system_error&) {
        pool.WorkerNotStarted();
        run->Leave();
        return false;
      } catch (...) {
        pool.WorkerNotStarted();
        run->Leave();
        throw;
      }
      return true;
    };
    try {
      while (static_cast<int>(joiner.threads.size()) < threads && startWorker()) {
      }
    } catch (const std::bad_alloc&) {
      // No memory for one more thread: the walk goes on with those there are.
    }
    if (joiner.threads.empty()) {
      const std::function<void()> tick = Tick(context, records);
      pool.Work(&tick, true, callerSlot);
    }
    int most = joiner.threads.size() < static_cast<std::size_t>(threads) ? 0 : bound;
    std::vector<int> calling;
    const auto addWorkers = [&] {
      const int workers = static_cast<int>(joiner.threads.size());
      // Only a worker inside a file-system call can be waiting for the storage; one asleep
      // anywhere else waits for work or a lock.
      calling.clear();
      for (int i = 0; i < workers; ++i) {
        if (pool.InCall(i)) {
          calling.push_back(run->ids[static_cast<std::size_t>(i)].load(std::memory_order_relaxed));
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
    const std::function<void()> grow = [&] {
      const int workers = static_cast<int>(joiner.threads.size());
      pool.Rebalance(workers);
      // Out of memory, more threads would only take what the walk needs.
      if (workers >= most || context.Stopping() || pool.MemoryShort()) {
        return;
      }
      try {
        addWorkers();
      } catch (const std::bad_alloc&) {
        most = 0;  // the look at the workers itself found no memory: go on with those there are
      }
    };
    // A single walking thread is often alone on its core: waking the caller often would only
    // take turns with it.
    if (!Drive(*run, records, stop, callerSlot,
               threads == 1 ? interval_ : std::min(interval_, std::chrono::milliseconds(10)), grow)) {
      // Stopped, with a worker stuck inside the kernel: it is left behind, not waited for.
      run->LeaveBehind();
      joiner.letGo = true;
      return ScanOutcome::Stopped;
    }
  }
  return context.Finish(records);
}
