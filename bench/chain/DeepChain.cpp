#include "DeepChain.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
bool Fail(std::string* failed, const std::string& step) {
  if (failed != nullptr) {
    *failed = step;
  }
  return false;
}

// Removes every entry of the open folder `top`: files and empty folders where they are; any
// other folder is entered, and left through ".." once empty to be removed from there. One
// descriptor is held at a time and the names on the way down are kept, so any depth is fine.
bool Empty(int top) {
  int fd = ::dup(top);
  std::vector<std::string> names;
  while (fd >= 0) {
    DIR* dir = ::fdopendir(::dup(fd));
    if (dir == nullptr) {
      break;
    }
    ::rewinddir(dir);  // the duplicate shares its reading place with `fd`
    std::string inner;
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || ::unlinkat(fd, name.c_str(), 0) == 0 ||
          ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0) {
        continue;
      }
      inner = name;
      break;
    }
    ::closedir(dir);
    if (!inner.empty()) {
      const int child = ::openat(fd, inner.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ::close(fd);
      fd = child;
      names.push_back(inner);
      continue;
    }
    if (names.empty()) {
      ::close(fd);
      return true;
    }
    const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = parent >= 0 && ::unlinkat(parent, names.back().c_str(), AT_REMOVEDIR) == 0 ? parent : -1;
    if (fd < 0 && parent >= 0) {
      ::close(parent);
    }
    names.pop_back();
  }
  return false;
}
}  // namespace

bool DeepChain::Make(int parentFd, const char* name, int depth, std::int64_t bottomFileSize, std::string* failed) {
  int fd = ::dup(parentFd);
  if (fd < 0) {
    return Fail(failed, "dup");
  }
  for (int i = 0; i < depth; ++i) {
    if (::mkdirat(fd, name, 0755) != 0) {
      ::close(fd);
      return Fail(failed, "mkdirat " + std::string(name));
    }
    const int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    if (next < 0) {
      return Fail(failed, "openat " + std::string(name));
    }
    fd = next;
  }
  const int file = ::openat(fd, "bottom", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ::close(fd);
  const bool ok = file >= 0 && ::ftruncate(file, bottomFileSize) == 0;
  if (file >= 0) {
    ::close(file);
  }
  return ok || Fail(failed, "bottom file");
}

bool DeepChain::Remove(const char* top) {
  const int fd = ::open(top, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool emptied = Empty(fd);
  ::close(fd);
  return emptied && ::rmdir(top) == 0;
}
