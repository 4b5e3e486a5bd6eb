#include "PosixScanPolicy.h"

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>

#include "FileName.h"

namespace {

QByteArray ReadSmall(const QByteArray& path) {
  QFile file(QFile::decodeName(path));
  return file.open(QIODevice::ReadOnly) ? file.read(256).trimmed() : QByteArray();
}

// A disk of a virtual machine (virtio, Xen, or an emulated drive) reports itself as rotating
// whatever lies behind it; only a real rotating disk wants a single-threaded walk.
bool IsVirtualDisk(const QByteArray& device) {
  const QByteArray real = QFile::encodeName(QFileInfo(QFile::decodeName(device)).canonicalFilePath());
  if (real.contains("/virtio") || real.contains("/devices/virtual/") || real.contains("/xen")) {
    return true;
  }
  for (const char* part : {"/device/vendor", "/device/model", "/../device/vendor", "/../device/model"}) {
    const QByteArray text = ReadSmall(device + part).toUpper();
    for (const char* name : {"QEMU", "VMWARE", "VBOX", "VIRTUAL", "MSFT"}) {
      if (text.contains(name)) {
        return true;
      }
    }
  }
  return false;
}

// The cores this process may run on (taskset narrows them), not all the machine has.
int UsableCores() {
  cpu_set_t allowed;
  return ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
             ? std::max(1, CPU_COUNT(&allowed))
             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// glibc reserves 64 MiB of address space for each malloc arena, twice that while making one.
constexpr unsigned long long kArenaReserve = 128ull << 20;

void KeepArenasWithinTheLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return;
  }
  unsigned long long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "re")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) {
      pages = 0;
    }
    std::fclose(statm);
  }
  const unsigned long long used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
  const unsigned long long left = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
  ::mallopt(M_ARENA_MAX, static_cast<int>(std::min<unsigned long long>(1 + left / 4 / kArenaReserve, 1024)));
}

}  // namespace

char PosixScanPolicy::ThreadState(int thread) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", thread);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  // "<id> (<name>) <state> ...": the name may hold spaces and parentheses, the state
  // follows the last ')'.
  char text[256];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) {
    return 0;
  }
  text[got] = '\0';
  const char* close = std::strrchr(text, ')');
  return close != nullptr && close[1] == ' ' ? close[2] : 0;
}

int PosixScanPolicy::Threads(const QString& rootKey) {
  const int cores = UsableCores();
  struct stat st;
  if (::stat(FileName::ToBytes(rootKey).constData(), &st) != 0) {
    return cores;
  }
  const QByteArray device = "/sys/dev/block/" + QByteArray::number(major(st.st_dev)) + ':' +
                            QByteArray::number(minor(st.st_dev));
  // A partition's queue settings are those of its whole disk, one level up.
  QByteArray rotational = ReadSmall(device + "/queue/rotational");
  if (rotational.isEmpty()) {
    rotational = ReadSmall(device + "/../queue/rotational");
  }
  return rotational == "1" && !IsVirtualDisk(device) ? 1 : cores;
}

int PosixScanPolicy::MaxThreads(const QString&, int threads) {
  if (threads <= 1) {
    return 1;  // a rotating disk (or one core): the single walk in inode order
  }
  return std::max(threads, kMaxThreads);
}

int PosixScanPolicy::DescriptorLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT_MAX) {
    return INT_MAX;
  }
  return static_cast<int>(limit.rlim_cur);
}

ScanThread PosixScanPolicy::StartThread(std::function<void()> work) {
  KeepArenasWithinTheLimit();
  return ScanThread(std::move(work), kWorkerStack);
}

int PosixScanPolicy::CurrentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

int PosixScanPolicy::ThreadsWaitingOnStorage(const std::vector<int>& threads) {
  // Read from outside, so that the workers pay nothing for being watched. A thread inside a
  // file-system call that is not running sleeps for the storage: "D" for a disk, "S" for a
  // FUSE or network file system (its wait for the server's answer is interruptible).
  return static_cast<int>(std::count_if(threads.begin(), threads.end(), [](int thread) {
    const char state = thread > 0 ? ThreadState(thread) : 0;
    return state == 'D' || state == 'S';
  }));
}

void PosixScanPolicy::ReleaseFreeMemory() { ::malloc_trim(0); }

PosixScanPolicy& PosixScanPolicy::Shared() {
  static PosixScanPolicy policy;
  return policy;
}
