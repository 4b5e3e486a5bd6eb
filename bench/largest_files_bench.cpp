// largest_files_bench [--files N] [--runs R] [DIR]: the time the loose files' tooltip takes
// to list a folder's largest files (LargestFiles::Read: one listing with every entry looked
// up, the 25 largest kept), beside the shell's ways to the same answer. Without DIR a
// temporary folder of N sparse files (default 100,000, sizes 0 to 10^9 bytes) is made and
// removed. Each command runs once to warm the cache, then R times (default 7); the medians
// are printed with LargestFiles' divided by each peer's. The goal: at most 50 ms for 100,000
// files on a warm cache.
#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "LargestFiles.h"
#include "PosixDirectoryLister.h"

namespace {

double MedianMilliseconds(int runs, const std::function<void()>& run) {
  run();  // warm the cache
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool MakeFiles(const std::string& dir, int count) {
  std::mt19937_64 random(1);
  for (int i = 0; i < count; ++i) {
    const std::string path = dir + "/file-" + std::to_string(i) + (i % 10 == 0 ? ".bin" : ".txt");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(random() % 1000000000)) != 0) {
      std::perror(path.c_str());
      return false;
    }
    ::close(fd);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 100000;
  int runs = 7;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
      files = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      dir = argv[i];
    }
  }
  QTemporaryDir made;
  if (dir.empty()) {
    dir = made.path().toStdString();
    std::printf("making %d files in %s\n", files, dir.c_str());
    if (!MakeFiles(dir, files)) {
      return 1;
    }
  }
  const QString key = QString::fromStdString(dir) + "/";
  LargestFiles result;
  const double ours =
      MedianMilliseconds(runs, [&] { result = LargestFiles::Read(PosixDirectoryLister::Shared(), key); });
  std::printf("LargestFiles::Read: %.1f ms median of %d runs for %llu files (largest %s, %llu bytes)\n", ours, runs,
              static_cast<unsigned long long>(result.count),
              result.files.empty() ? "-" : result.files.front().name.toUtf8().constData(),
              result.files.empty() ? 0ULL : static_cast<unsigned long long>(result.files.front().size));
  // The part no thread can share: the folder's names and types, one listing.
  const double names = MedianMilliseconds(runs, [&] {
    DirectoryLister& lister = PosixDirectoryLister::Shared();
    const int folder = lister.Open(DirectoryLister::kNoFolder, dir.c_str());
    FolderListing listing;
    lister.Read(folder, listing, ListingDetail::FoldersOnly);
    lister.Close(folder);
  });
  std::printf("%-36s %8.1f ms   (the listing of names and types alone)\n", "of which the names", names);
  const std::string quoted = "'" + dir + "'";
  const struct {
    const char* name;
    std::string command;
  } peers[] = {
      {"ls -lS | head -26", "ls -lS " + quoted + " | head -n 26 >/dev/null"},
      {"find -printf | sort -rn | head -25",
       "find " + quoted + " -mindepth 1 -maxdepth 1 ! -type d -printf '%s %f\\n' | sort -rn | head -n 25 >/dev/null"},
  };
  for (const auto& peer : peers) {
    const double theirs = MedianMilliseconds(runs, [&] {
      if (std::system(peer.command.c_str()) != 0) {
        std::fprintf(stderr, "%s failed\n", peer.name);
      }
    });
    std::printf("%-36s %8.1f ms   LargestFiles ÷ it: %.2f\n", peer.name, theirs, ours / theirs);
  }
  const char* goal = result.count != 100000 ? "(another count of files)" : ours <= 50 ? "met" : "NOT met";
  std::printf("goal: at most 50 ms for 100,000 files: %s\n", goal);
  return 0;
}
