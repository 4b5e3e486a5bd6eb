// scan_bench [--threads N] DIR: runs the program's folder scan over DIR without a window and
// prints folders=<records> bytes=<root total> seconds=<wall time of the scan> unread=<folders
// that could not be read> as its last line. A relative DIR is taken from the working folder,
// and a working folder that cannot be told is a failure with its reason.
// scan_bench --stop-after MS [--threads N] DIR: asks the scan to stop MS milliseconds after
// it began (from another thread) and prints how long it took to return after the request.
// scan_bench --trace [--threads N] DIR: the same scan; before the last line it prints the
// workers and how many of them sleep for the disk (the reads in flight), every 100 ms:
// trace ms=<since the start> workers=<started> waiting=<mean over 20 ms looks> max=<most>
// running=<mean of those running or runnable> asleep=<mean of those in an interruptible
// sleep: waiting for a FUSE or network server's answer, or for work>.
// scan_bench --make-chain N DIR: makes DIR holding a chain of N nested folders with 20-byte
// names and a file of 1 byte at the bottom (for the deep-chain time and memory figures).
// scan_bench --remove-chain DIR: removes DIR and everything below it, from the bottom up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <new>
#include <chrono>
#include <exception>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "DeepChain.h"
#include "FileName.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "cNodePopulater.h"

class cNodePopulaterPeer {
 public:
  static double Scan(cNodePopulater& populater, const QString& key) {
    bool hasSubFolders = false;
    return populater.GetFolderSize(key, hasSubFolders);
  }
  static int Records(const cNodePopulater& populater) { return populater.colFolderInfo.Count(); }
  static std::uint32_t Unread(const cNodePopulater& populater, const QString& key) {
    return populater.colFolderInfo.MarksOf(key).unread;
  }
};

namespace {

int MakeChain(int depth, const char* dir) {
  if (::mkdir(dir, 0755) != 0) {
    std::perror(dir);
    return 1;
  }
  const int fd = ::open(dir, O_RDONLY | O_DIRECTORY);
  std::string failed;
  const bool made = fd >= 0 && DeepChain::Make(fd, "level-of-the-chain-0", depth, 1, &failed);  // 20-byte names
  if (fd >= 0) {
    ::close(fd);
  }
  if (!made) {
    std::fprintf(stderr, "%s: %s failed\n", dir, failed.c_str());
  }
  return made ? 0 : 1;
}

// The Linux policy, but it keeps the id of every worker so that a thread of its own can
// look at them every 20 ms, as the scan does, also once the scan has stopped adding workers.
class TracingPolicy : public PosixScanPolicy {
 public:
  int CurrentThreadId() override {
    const int id = PosixScanPolicy::CurrentThreadId();
    std::lock_guard<std::mutex> lock(mutex_);
    ids_.push_back(id);
    return id;
  }

  void Start() {
    watcher_ = std::thread([this] { Watch(); });
  }

  // Ends the watch and prints one line per 100 ms.
  void Print() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    watcher_.join();
    for (std::size_t at = 0; at < looks_.size(); at += 5) {
      const std::size_t end = std::min(looks_.size(), at + 5);
      double waiting = 0;
      double running = 0;
      double asleep = 0;
      int most = 0;
      for (std::size_t i = at; i < end; ++i) {
        waiting += looks_[i].waiting;
        running += looks_[i].running;
        asleep += looks_[i].asleep;
        most = std::max(most, looks_[i].waiting);
      }
      const auto n = static_cast<double>(end - at);
      std::printf("trace ms=%d workers=%d waiting=%.1f max=%d running=%.1f asleep=%.1f\n", looks_[at].ms,
                  looks_[end - 1].workers, waiting / n, most, running / n, asleep / n);
    }
  }

 private:
  struct Look {
    int ms;
    int workers;
    int waiting;
    int running;
    int asleep;
  };

  void Watch() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; })) {
      const std::vector<int> ids = ids_;
      lock.unlock();
      int waiting = 0;
      int running = 0;
      int asleep = 0;
      for (const int id : ids) {
        const char state = ThreadState(id);
        waiting += state == 'D' ? 1 : 0;
        running += state == 'R' ? 1 : 0;
        asleep += state == 'S' ? 1 : 0;
      }
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      looks_.push_back({static_cast<int>(ms.count()), static_cast<int>(ids.size()), waiting, running, asleep});
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<int> ids_;
  bool done_ = false;
  std::vector<Look> looks_;  // the watcher's own until it is joined
  std::thread watcher_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const char* dir = nullptr;
  int threads = 0;
  int stopAfter = -1;
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--stop-after") == 0 && i + 1 < argc) {
      stopAfter = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--trace") == 0) {
      trace = true;
    } else if (std::strcmp(argv[i], "--make-chain") == 0 && i + 2 < argc) {
      return MakeChain(std::atoi(argv[i + 1]), argv[i + 2]);
    } else if (std::strcmp(argv[i], "--remove-chain") == 0 && i + 1 < argc) {
      return DeepChain::Remove(argv[i + 1]) ? 0 : 1;
    } else {
      dir = argv[i];
    }
  }
  if (dir == nullptr) {
    std::fprintf(stderr,
                 "usage: scan_bench [--threads N] [--stop-after MS] [--trace] DIR | --make-chain N DIR |"
                 " --remove-chain DIR\n");
    return 2;
  }
  QByteArray path = dir;
  if (!path.startsWith('/')) {
    // getcwd, not Qt's current path, which is "/" when the working folder cannot be told.
    char* working = ::getcwd(nullptr, 0);
    if (working == nullptr) {
      std::fprintf(stderr, "scan_bench: %s: the working folder cannot be told: %s\n", dir, std::strerror(errno));
      return 1;
    }
    const QByteArray base(working);
    std::free(working);
    path = QFile::encodeName(QDir::cleanPath(QFile::decodeName(base + '/' + path)));
  }
  if (!path.endsWith('/')) {
    path += '/';
  }
  TracingPolicy tracing;
  cNodePopulater populater(PosixDirectoryLister::Shared(),
                           trace ? static_cast<ScanPolicy&>(tracing) : PosixScanPolicy::Shared());
  populater.SetScanThreads(threads);
  if (trace) {
    tracing.Start();
  }
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point asked;
  std::thread stopper;
  if (stopAfter >= 0) {
    stopper = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(stopAfter));
      asked = std::chrono::steady_clock::now();
      populater.RequestStop();
    });
  }
  double bytes = 0;
  try {
    bytes = cNodePopulaterPeer::Scan(populater, FileName::FromBytes(path));
  } catch (const std::bad_alloc&) {
    if (stopper.joinable()) {
      stopper.join();
    }
    std::fprintf(stderr, "scan_bench: %s: out of memory\n", path.constData());
    return 1;
  } catch (const std::exception& error) {
    // A scan that cannot be done says why and ends with 1, never with an abort.
    if (stopper.joinable()) {
      stopper.join();
    }
    std::fprintf(stderr, "scan_bench: %s: %s\n", path.constData(), error.what());
    return 1;
  }
  const auto end = std::chrono::steady_clock::now();
  if (stopper.joinable()) {
    stopper.join();
    const std::chrono::duration<double, std::milli> latency = end - asked;
    std::printf("stopped=%d stop_latency_ms=%.1f\n", populater.Stopped() ? 1 : 0,
                populater.Stopped() ? latency.count() : 0.0);
    return 0;
  }
  if (trace) {
    tracing.Print();
  }
  const std::chrono::duration<double> seconds = end - start;
  std::printf("folders=%d bytes=%.0f seconds=%.3f unread=%u\n", cNodePopulaterPeer::Records(populater), bytes,
              seconds.count(), cNodePopulaterPeer::Unread(populater, FileName::FromBytes(path)));
  return 0;
}
