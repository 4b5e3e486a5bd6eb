// plain_walk [--threads N] [--skip-dot] DIR: the reference walker the scan is measured
// against on slow file systems. A bare parallel walk with the scan's counting rules and
// nothing else: N threads (64 unless told) take folders from one shared stack, list each
// with readdir and look every non-folder up with fstatat; symbolic links count their own
// size and are never followed, a file with several hard links counts once, the walk stays
// on DIR's file system, and only "." and ".." are left out (--skip-dot leaves out every
// name that begins with "."). No records, no tree, no descriptor budget. A path longer
// than the kernel takes in one call (PATH_MAX) is opened name by name.
// Prints folders=<folders listed> bytes=<total of st_size> seconds=<wall time>.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class Walk {
 public:
  Walk(std::string root, bool skipDot) : skipDot_(skipDot) {
    struct stat st;
    device_ = ::stat(root.c_str(), &st) == 0 ? st.st_dev : 0;
    stack_.push_back(std::move(root));
    pending_ = 1;
  }

  void Run(int threads) {
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
      workers.emplace_back([this] { Work(); });
    }
    for (std::thread& worker : workers) {
      worker.join();
    }
  }

  unsigned long long Bytes() const { return bytes_.load(); }
  unsigned long long Folders() const { return folders_.load(); }

 private:
  void Work() {
    for (;;) {
      std::string path;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !stack_.empty() || pending_ == 0; });
        if (stack_.empty()) {
          return;
        }
        path = std::move(stack_.back());
        stack_.pop_back();
      }
      std::vector<std::string> found;
      List(path, found);
      std::lock_guard<std::mutex> lock(mutex_);
      pending_ += found.size();
      for (std::string& sub : found) {
        stack_.push_back(std::move(sub));
      }
      if (--pending_ == 0 || !found.empty()) {
        ready_.notify_all();
      }
    }
  }

  static int OpenFolder(const std::string& path) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags);
    if (fd >= 0 || errno != ENAMETOOLONG) {
      return fd;
    }
    fd = ::open(path[0] == '/' ? "/" : ".", kFlags);
    for (std::size_t at = 0; fd >= 0 && at < path.size();) {
      const std::size_t slash = std::min(path.find('/', at), path.size());
      if (slash > at) {
        const int next = ::openat(fd, path.substr(at, slash - at).c_str(), kFlags);
        ::close(fd);
        fd = next;
      }
      at = slash + 1;
    }
    return fd;
  }

  void List(const std::string& path, std::vector<std::string>& found) {
    const int fd = OpenFolder(path);
    if (fd < 0) {
      return;
    }
    struct stat self;
    if (::fstat(fd, &self) != 0 || self.st_dev != device_) {
      ::close(fd);
      return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      ::close(fd);
      return;
    }
    ++folders_;
    unsigned long long bytes = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (skipDot_ || name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
        continue;
      }
      if (entry->d_type == DT_DIR) {
        found.push_back(path + "/" + name);
        continue;
      }
      struct stat st;
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        found.push_back(path + "/" + name);
      } else if (st.st_nlink < 2 || FirstLink(st)) {
        bytes += static_cast<unsigned long long>(st.st_size);
      }
    }
    ::closedir(dir);
    bytes_ += bytes;
  }

  bool FirstLink(const struct stat& st) {
    std::lock_guard<std::mutex> lock(linksMutex_);
    return links_.emplace(st.st_dev, st.st_ino).second;
  }

  const bool skipDot_;
  dev_t device_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::string> stack_;
  std::size_t pending_ = 0;  // folders taken or waiting, not yet listed
  std::mutex linksMutex_;
  std::set<std::pair<dev_t, ino_t>> links_;
  std::atomic<unsigned long long> bytes_{0};
  std::atomic<unsigned long long> folders_{0};
};

}  // namespace

int main(int argc, char** argv) {
  int threads = 64;
  bool skipDot = false;
  const char* root = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--skip-dot") == 0) {
      skipDot = true;
    } else {
      root = argv[i];
    }
  }
  if (root == nullptr) {
    std::fprintf(stderr, "usage: plain_walk [--threads N] [--skip-dot] DIR\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  Walk walk(root, skipDot);
  walk.Run(threads);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("folders=%llu bytes=%llu seconds=%.3f\n", walk.Folders(), walk.Bytes(), seconds);
  return 0;
}
