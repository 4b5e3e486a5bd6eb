#include "PosixDirectoryLister.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <functional>

#include "MountTable.h"

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

int OpenAt(int parent, const char* name, int extraFlags = 0) {
  int fd;
  do {
    fd = ::openat(parent, name, kOpenFlags | extraFlags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A path longer than the kernel takes in one call is opened one component at a time, so
// depth never makes a folder unreachable.
int OpenLongPath(const char* path) {
  const std::string whole(path);
  int fd = OpenAt(AT_FDCWD, whole[0] == '/' ? "/" : ".");
  std::size_t at = 0;
  while (fd >= 0 && at < whole.size()) {
    const std::size_t slash = whole.find('/', at);
    const std::size_t end = slash == std::string::npos ? whole.size() : slash;
    if (end > at) {
      const std::string component = whole.substr(at, end - at);
      const int next = OpenAt(fd, component.c_str());
      const int error = errno;
      ::close(fd);
      fd = next;
      errno = error;
    }
    at = end + 1;
  }
  return fd;
}

bool IsPseudoMagic(long type) {
  switch (static_cast<unsigned long>(type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case 0x62656570:  // configfs
    case EFIVARFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case 0x19800202:  // mqueue
    case 0x65735543:  // fusectl
    case BINFMTFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case NSFS_MAGIC:
      return true;
    default:
      return false;
  }
}

// Only the folder's own entry and its parent's are left out: a name that begins with a dot
// is hidden from a plain listing, not from the disk, and counts like any other.
bool IsSelfOrParent(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(std::memory_order_relaxed); }

// Classifies one entry by its own type: only a directory is a folder, and a symbolic link
// counts as a file of its own size, never followed. False when the entry vanished or
// cannot be looked at (it is then left out); `skipped` counts those that are there but could
// not be looked at (EIO, EACCES, ...).
bool Classify(int folder, const char* name, unsigned char type, ListingDetail detail, FolderEntry& entry,
              std::uint32_t& skipped) {
  if (type == DT_DIR) {
    entry.isFolder = true;
    return true;
  }
  if (type != DT_UNKNOWN && detail == ListingDetail::FoldersOnly) {
    entry.isFolder = false;
    return true;
  }
  struct stat st;
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
    skipped += errno != ENOENT ? 1 : 0;
    return false;
  }
  entry.isFolder = S_ISDIR(st.st_mode);
  if (!entry.isFolder) {
    entry.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    entry.links = st.st_nlink > 1 ? static_cast<std::uint32_t>(std::min<nlink_t>(st.st_nlink, UINT32_MAX)) : 1;
    entry.inode = entry.links > 1 ? static_cast<std::uint64_t>(st.st_ino) : 0;
  }
  return true;
}

// Leaves out every entry whose name came already: a listing that changed between two reads
// of the folder (an entry added or removed in front of the read position) repeats names.
void DropRepeatedNames(FolderListing& out) {
  // Open addressing over entry numbers: a wide folder's names cost no allocation each.
  std::size_t size = 16;
  while (size < out.entries.size() * 2) {
    size *= 2;
  }
  std::vector<std::uint32_t> slots(size, 0);  // entry number + 1; 0 for a free slot
  const std::size_t mask = size - 1;
  std::size_t kept = 0;
  for (const FolderEntry& entry : out.entries) {
    const std::string_view name(out.Name(entry), entry.nameLength);
    std::size_t slot = std::hash<std::string_view>()(name) & mask;
    bool repeated = false;
    for (; slots[slot] != 0; slot = (slot + 1) & mask) {
      const FolderEntry& other = out.entries[slots[slot] - 1];
      if (std::string_view(out.Name(other), other.nameLength) == name) {
        repeated = true;
        break;
      }
    }
    if (!repeated) {
      out.entries[kept] = entry;
      slots[slot] = static_cast<std::uint32_t>(++kept);
    }
  }
  out.entries.resize(kept);
}

}  // namespace

int PosixDirectoryLister::Open(int parent, const char* name) {
  if (parent != kNoFolder) {
    return OpenAt(parent, name, O_NOFOLLOW);
  }
  const int fd = OpenAt(AT_FDCWD, name);
  if (fd < 0 && errno == ENAMETOOLONG) {
    return OpenLongPath(name);
  }
  return fd;
}

int PosixDirectoryLister::OpenBelow(int folder, const char* path) {
  // The kernel takes at most PATH_MAX bytes in one call: a longer path goes in parts of
  // whole names, each opened from the folder the part before reached.
  const std::string_view whole(path);
  int at = folder;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = whole.size();
    if (end - start >= PATH_MAX) {
      end = whole.rfind('/', start + PATH_MAX - 1);
      if (end == std::string_view::npos || end <= start) {
        if (at != folder) {
          ::close(at);
        }
        errno = ENAMETOOLONG;
        return kNoFolder;
      }
    }
    const std::string part(whole.substr(start, end - start));
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kOpenFlags | O_NOFOLLOW);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd;
    do {
      fd = ::syscall(SYS_openat2, at == kNoFolder ? AT_FDCWD : at, part.c_str(), &how, sizeof how);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == EAGAIN)) {
      fd = DirectoryLister::OpenBelow(at, part.c_str());
    }
    const int error = errno;
    if (at != folder) {
      ::close(at);
    }
    errno = error;
    if (fd < 0 || end == whole.size()) {
      return fd < 0 ? kNoFolder : static_cast<int>(fd);
    }
    at = static_cast<int>(fd);
    start = end + 1;
  }
}

bool PosixDirectoryLister::LookUp(int folder, FolderListing& listing, std::size_t first, std::size_t last,
                                  std::uint32_t& skipped) {
  for (std::size_t i = first; i < last && i < listing.entries.size(); ++i) {
    FolderEntry& entry = listing.entries[i];
    if (!entry.isFolder && !Classify(folder, listing.Name(entry), DT_UNKNOWN, ListingDetail::Sizes, entry, skipped)) {
      entry.links = 0;
    }
  }
  return true;
}

std::vector<ForeignMount> PosixDirectoryLister::ForeignMounts(int root) { return MountTable::ForeignBelow(root); }

ForeignMount PosixDirectoryLister::OtherFileSystem(int folder, const FolderIdentity& parent) {
  return MountTable::OtherFileSystem(folder, parent.mount);
}

std::string PosixDirectoryLister::RealPath(int folder) { return MountTable::PathOf(folder); }

bool PosixDirectoryLister::Identify(int folder, FolderIdentity& identity) {
  struct statx st;
  if (::statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_INO | STATX_MNT_ID, &st) != 0) {
    return false;
  }
  identity.device = makedev(st.stx_dev_major, st.stx_dev_minor);
  identity.inode = st.stx_ino;
  identity.mount = (st.stx_mask & STATX_MNT_ID) != 0 ? st.stx_mnt_id : 0;
  return true;
}

bool PosixDirectoryLister::IsPseudoFileSystem(int folder) {
  struct statfs fs;
  return ::fstatfs(folder, &fs) == 0 && IsPseudoMagic(fs.f_type);
}

bool PosixDirectoryLister::Read(int folder, FolderListing& out, ListingDetail detail,
                                const std::atomic<bool>* stop) {
  out.Clear();
  struct Pending {
    std::size_t entry;
    ino64_t inode;
    unsigned char type;
  };
  std::vector<Pending> pending;  // entries to classify, for the inode-ordered pass
  const bool inodeOrder = detail == ListingDetail::SizesInInodeOrder;
  alignas(LinuxDirent64) char buffer[64 * 1024];
  bool complete = true;
  int reads = 0;  // calls that returned entries
  for (;;) {
    if (Stopped(stop)) {
      return false;
    }
    const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      complete = false;
      break;
    }
    ++reads;
    for (long at = 0; at < got;) {
      const auto* dirent = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += dirent->d_reclen;
      const char* name = dirent->d_name;
      if (IsSelfOrParent(name)) {
        continue;
      }
      FolderEntry entry{0, 0, false, 1, 0, 0};
      if (inodeOrder) {
        pending.push_back(Pending{out.entries.size(), dirent->d_ino, dirent->d_type});
      } else if (!Classify(folder, name, dirent->d_type, detail, entry, out.skipped)) {
        continue;
      }
      const std::size_t length = std::strlen(name);
      entry.nameOffset = static_cast<std::uint32_t>(out.names.size());
      entry.nameLength = static_cast<std::uint32_t>(length);
      out.names.insert(out.names.end(), name, name + length + 1);
      out.entries.push_back(entry);
    }
  }
  if (inodeOrder) {
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.inode < b.inode; });
    std::vector<bool> vanished(out.entries.size(), false);
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (i % 1024 == 0 && Stopped(stop)) {
        return false;
      }
      const Pending& p = pending[i];
      FolderEntry& entry = out.entries[p.entry];
      vanished[p.entry] = !Classify(folder, out.Name(entry), p.type, ListingDetail::Sizes, entry, out.skipped);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.entries.size(); ++i) {
      if (!vanished[i]) {
        out.entries[kept++] = out.entries[i];
      }
    }
    out.entries.resize(kept);
  }
  if (reads > 1) {
    DropRepeatedNames(out);
  }
  return complete;
}

void PosixDirectoryLister::Close(int folder) { ::close(folder); }

PosixDirectoryLister& PosixDirectoryLister::Shared() {
  static PosixDirectoryLister lister;
  return lister;
}
