#include "PosixScanPolicy.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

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

}  // namespace

int PosixScanPolicy::Threads(const QString& rootKey) {
  // The cores this process may run on (taskset narrows them), not all the machine has.
  cpu_set_t allowed;
  const int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                        ? std::max(1, CPU_COUNT(&allowed))
                        : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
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

int PosixScanPolicy::DescriptorLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT_MAX) {
    return INT_MAX;
  }
  return static_cast<int>(limit.rlim_cur);
}

std::thread PosixScanPolicy::StartThread(std::function<void()> work) { return std::thread(std::move(work)); }

PosixScanPolicy& PosixScanPolicy::Shared() {
  static PosixScanPolicy policy;
  return policy;
}
