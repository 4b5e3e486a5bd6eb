// scan_bench DIR: runs the program's folder scan over DIR without a window and prints
// folders=<records> bytes=<root total> seconds=<wall time of the scan> as its last line.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FileName.h"
#include "cNodePopulater.h"

class cNodePopulaterPeer {
 public:
  static double Scan(cNodePopulater& populater, const QString& key) {
    bool hasSubFolders = false;
    return populater.GetFolderSize(key, hasSubFolders);
  }
  static int Records(const cNodePopulater& populater) { return populater.colFolderInfo.Count(); }
};

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const char* dir = nullptr;
  int threads = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else {
      dir = argv[i];
    }
  }
  if (dir == nullptr) {
    std::fprintf(stderr, "usage: scan_bench [--threads N] DIR\n");
    return 2;
  }
  QByteArray path = QFile::encodeName(QFileInfo(QFile::decodeName(dir)).absoluteFilePath());
  if (!path.endsWith('/')) {
    path += '/';
  }
  cNodePopulater populater;
  populater.SetScanThreads(threads);
  const auto start = std::chrono::steady_clock::now();
  const double bytes = cNodePopulaterPeer::Scan(populater, FileName::FromBytes(path));
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("folders=%d bytes=%.0f seconds=%.3f\n", cNodePopulaterPeer::Records(populater), bytes,
              seconds.count());
  return 0;
}
