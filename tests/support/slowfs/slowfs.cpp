// slowfs: a FUSE file system that mirrors a folder, read only, and on request is slow,
// fails or hangs the way a network share or a failing disk does.
//
//   slowfs --source=DIR [options] MOUNTPOINT [fuse options, e.g. -f -o max_threads=128]
//
//   --latency-us=N        every lookup, getattr, opendir and readdir takes N microseconds more
//   --eio-open=PATH       opening the folder or file PATH fails with EIO
//   --eio-readdir=PATH:N  from the Nth listing request (batch) of each open of folder PATH
//                         on, every request fails with EIO; the batches before are served
//   --eio-getattr=PATH    looking up (or stat of) PATH fails with EIO
//   --block=PATH          listing folder PATH blocks until the file named by --release
//                         exists (or the request is interrupted: the process that listed
//                         it is ending)
//   --release=FILE        see --block
//   --held=FILE           made when a listing of a --block folder begins to block, so that
//                         a test knows the listing is held
//   --change=PATH         from the second listing request of folder PATH on, the listing
//                         holds one more file, "+added" (7 bytes), at its front, so that the
//                         entries behind it move one place: the next batch repeats one
//   --batch=N             at most N entries to a listing request (default 64), so that a
//                         small folder already takes several requests
//
// PATH is relative to the mount's root, without a leading "/" ("a/b"); "." is the root.
// Options may be repeated. Requests run on several threads (libfuse's multi-threaded loop),
// so parallel requests overlap as on a network share.
#define FUSE_USE_VERSION 35
#include <fuse3/fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kAdded = "+added";
constexpr off_t kAddedSize = 7;

struct Settings {
  std::string source;
  long latencyUs = 0;
  std::set<std::string> eioOpen;
  std::map<std::string, int> eioReaddir;
  std::set<std::string> eioGetattr;
  std::set<std::string> block;
  std::set<std::string> change;
  std::size_t batch = 64;
  std::string release;
  std::string held;
};

Settings settings;
std::atomic<bool> changed{false};

// One open folder: its names, taken at opendir, and how many listing requests it served.
struct OpenFolder {
  std::string path;
  std::vector<std::string> names;
  std::atomic<int> requests{0};
};

// "/a/b" as the options name it: "a/b", and "." for the root.
std::string Relative(const char* path) {
  std::string relative = path[0] == '/' ? path + 1 : path;
  return relative.empty() ? "." : relative;
}

std::string Source(const char* path) { return settings.source + path; }

bool IsAdded(const std::string& relative) {
  for (const std::string& folder : settings.change) {
    if (changed.load() && relative == (folder == "." ? std::string(kAdded) : folder + "/" + kAdded)) {
      return true;
    }
  }
  return false;
}

void Wait() {
  if (settings.latencyUs > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(settings.latencyUs));
  }
}

void* Init(struct fuse_conn_info* connection, struct fuse_config* config) {
  config->use_ino = 1;  // the source's inode numbers, so hard links stay recognisable
  // Lookups and listings in one folder overlap, as on a network share.
  if ((connection->capable & FUSE_CAP_PARALLEL_DIROPS) != 0) {
    connection->want |= FUSE_CAP_PARALLEL_DIROPS;
  }
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, struct fuse_file_info*) {
  Wait();
  const std::string relative = Relative(path);
  if (settings.eioGetattr.count(relative) != 0) {
    return -EIO;
  }
  if (IsAdded(relative)) {
    std::memset(st, 0, sizeof *st);
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = kAddedSize;
    st->st_ino = 1;  // no source file has inode 1
    return 0;
  }
  return ::lstat(Source(path).c_str(), st) == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* buffer, size_t size) {
  const ssize_t got = ::readlink(Source(path).c_str(), buffer, size - 1);
  if (got < 0) {
    return -errno;
  }
  buffer[got] = '\0';
  return 0;
}

int OpenDir(const char* path, struct fuse_file_info* info) {
  Wait();
  const std::string relative = Relative(path);
  if (settings.eioOpen.count(relative) != 0) {
    return -EIO;
  }
  DIR* dir = ::opendir(Source(path).c_str());
  if (dir == nullptr) {
    return -errno;
  }
  auto* folder = new OpenFolder;
  folder->path = relative;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      folder->names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  std::sort(folder->names.begin(), folder->names.end());
  if (settings.change.count(relative) != 0 && changed.load()) {
    folder->names.insert(folder->names.begin(), kAdded);
  }
  info->fh = reinterpret_cast<std::uint64_t>(folder);
  return 0;
}

// Blocks a listing of a blocked folder until released, or until the caller is interrupted
// (a fatal signal: the process it belongs to is ending), as a server that still answers
// interrupts does. False when interrupted.
bool BlockIfAsked(const std::string& relative) {
  if (settings.block.count(relative) == 0) {
    return true;
  }
  if (!settings.held.empty()) {
    const int fd = ::open(settings.held.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
    }
  }
  while (settings.release.empty() || ::access(settings.release.c_str(), F_OK) != 0) {
    if (fuse_interrupted() != 0) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* info,
            enum fuse_readdir_flags) {
  Wait();
  auto* folder = reinterpret_cast<OpenFolder*>(info->fh);
  const int request = ++folder->requests;
  if (!BlockIfAsked(folder->path)) {
    return -EINTR;
  }
  const auto failing = settings.eioReaddir.find(folder->path);
  if (failing != settings.eioReaddir.end() && request >= failing->second) {
    return -EIO;
  }
  if (offset > 0 && settings.change.count(folder->path) != 0 && !folder->names.empty() &&
      folder->names.front() != kAdded) {
    // The folder changes between two reads: a file appears in front of what was read.
    changed.store(true);
    folder->names.insert(folder->names.begin(), kAdded);
  }
  const std::size_t last = std::min(folder->names.size(), static_cast<std::size_t>(offset) + settings.batch);
  for (std::size_t at = static_cast<std::size_t>(offset); at < last; ++at) {
    const std::string& name = folder->names[at];
    struct stat st;
    std::memset(&st, 0, sizeof st);
    const std::string full = settings.source + "/" + (folder->path == "." ? "" : folder->path + "/") + name;
    if (name == kAdded) {
      st.st_mode = S_IFREG;
      st.st_ino = 1;
    } else if (::lstat(full.c_str(), &st) != 0) {
      continue;  // gone since the folder was opened
    }
    if (fill(buffer, name.c_str(), &st, static_cast<off_t>(at + 1), static_cast<fuse_fill_dir_flags>(0)) != 0) {
      break;
    }
  }
  return 0;
}

int ReleaseDir(const char*, struct fuse_file_info* info) {
  delete reinterpret_cast<OpenFolder*>(info->fh);
  return 0;
}

int Open(const char* path, struct fuse_file_info* info) {
  if (settings.eioOpen.count(Relative(path)) != 0) {
    return -EIO;
  }
  if ((info->flags & O_ACCMODE) != O_RDONLY) {
    return -EROFS;
  }
  const int fd = ::open(Source(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return -errno;
  }
  info->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, struct fuse_file_info* info) {
  const ssize_t got = ::pread(static_cast<int>(info->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int Release(const char*, struct fuse_file_info* info) {
  ::close(static_cast<int>(info->fh));
  return 0;
}

bool Option(const char* argument, const char* name, std::string& value) {
  const std::size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') {
    return false;
  }
  value = argument + length + 1;
  return true;
}

// Takes slowfs's own options out of the arguments; false on a malformed one.
bool ParseOwn(int argc, char** argv, std::vector<char*>& rest) {
  for (int i = 0; i < argc; ++i) {
    std::string value;
    if (Option(argv[i], "--source", value)) {
      settings.source = value;
    } else if (Option(argv[i], "--latency-us", value)) {
      settings.latencyUs = std::stol(value);
    } else if (Option(argv[i], "--eio-open", value)) {
      settings.eioOpen.insert(value);
    } else if (Option(argv[i], "--eio-readdir", value)) {
      const std::size_t colon = value.rfind(':');
      if (colon == std::string::npos) {
        return false;
      }
      settings.eioReaddir[value.substr(0, colon)] = std::stoi(value.substr(colon + 1));
    } else if (Option(argv[i], "--eio-getattr", value)) {
      settings.eioGetattr.insert(value);
    } else if (Option(argv[i], "--block", value)) {
      settings.block.insert(value);
    } else if (Option(argv[i], "--change", value)) {
      settings.change.insert(value);
    } else if (Option(argv[i], "--release", value)) {
      settings.release = value;
    } else if (Option(argv[i], "--held", value)) {
      settings.held = value;
    } else if (Option(argv[i], "--batch", value)) {
      settings.batch = static_cast<std::size_t>(std::max(1, std::stoi(value)));
    } else if (std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0') {
      return false;
    } else {
      rest.push_back(argv[i]);
    }
  }
  return !settings.source.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  try {
    if (!ParseOwn(argc, argv, rest)) {
      std::fprintf(stderr, "usage: slowfs --source=DIR [options] MOUNTPOINT [fuse options]\n");
      return 2;
    }
  } catch (const std::exception&) {
    std::fprintf(stderr, "slowfs: a number was expected in an option\n");
    return 2;
  }
  struct fuse_operations operations;
  std::memset(&operations, 0, sizeof operations);
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.opendir = OpenDir;
  operations.readdir = ReadDir;
  operations.releasedir = ReleaseDir;
  operations.open = Open;
  operations.read = Read;
  operations.release = Release;
  rest.push_back(nullptr);
  return fuse_main(static_cast<int>(rest.size()) - 1, rest.data(), &operations, nullptr);
}
