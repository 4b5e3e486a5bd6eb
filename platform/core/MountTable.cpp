/*
 * Turns the kernel's mount table text into records and tells from them which other file systems
 * lie below a folder, or what a folder on another device is. Both questions about an open folder
 * start from its mount id, asked of the descriptor with statx and matched against the first field
 * of the table's lines. The search below a folder also needs its path, since mount points are
 * compared by prefix. No state is kept between calls, and a failed step gives an empty result.
 */
#include "MountTable.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Mount points and sources escape space, tab, newline and backslash as three octal digits.
std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  const auto octal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
  for (std::size_t i = 0; i < field.size(); ++i) {
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three octal digits after
    // it is kept as it stands.
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

// The fields are views into `line`, so its text must outlive them. Runs of spaces give no empty
// fields.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = line.find(' ', at);
    const std::size_t stop = end == std::string_view::npos ? line.size() : end;
    if (stop > at) {
      fields.push_back(line.substr(at, stop - at));
    }
    at = stop + 1;
  }
  return fields;
}

// The process's mount table; false when it cannot be read (no descriptor left, say).
bool ReadMountInfo(std::string& text) {
  std::ifstream file("/proc/self/mountinfo");
  if (!file) {
    return false;
  }
  std::stringstream read;
  read << file.rdbuf();
  text = read.str();
  return true;
}

}  // namespace

std::vector<MountTable::Mount> MountTable::Parse(std::string_view text) {
  std::vector<Mount> mounts;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    // id parent major:minor root point options [optional fields] - type source super-options
    const std::vector<std::string_view> fields = Fields(line);
    // The optional fields start at index 6 and vary in number, so type and source are found from
    // the "-": with the one optional field "shared:5" it is at 7, the type at 8 and the source at
    // 9.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") {
      ++dash;
    }
    if (fields.size() < 6 || dash + 2 >= fields.size()) {
      continue;
    }
    Mount mount;
    mount.id = std::strtol(std::string(fields[0]).c_str(), nullptr, 10);
    mount.device = std::string(fields[2]);
    mount.point = Unescape(fields[4]);
    mount.type = Unescape(fields[dash + 1]);
    mount.source = Unescape(fields[dash + 2]);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

std::vector<ForeignMount> MountTable::ForeignBelow(const std::vector<Mount>& mounts, long mountId,
                                                   const std::string& realPath) {
  const Mount* own = nullptr;
  for (const Mount& mount : mounts) {
    if (mount.id == mountId) {
      own = &mount;
    }
  }
  if (own == nullptr) {
    return {};
  }
  // The closing slash keeps "/home2" from counting as below "/home"; the root already ends in one.
  const std::string prefix = realPath == "/" ? "/" : realPath + "/";
  // The last mount on a point is the one seen there.
  std::map<std::string, const Mount*> below;
  for (const Mount& mount : mounts) {
    if (mount.point.size() > prefix.size() && mount.point.compare(0, prefix.size(), prefix) == 0) {
      below[mount.point.substr(prefix.size())] = &mount;
    }
  }
  std::vector<ForeignMount> foreign;
  for (const auto& [path, mount] : below) {
    // Devices are compared only after hidden mounts are dropped, so a foreign mount covered by a
    // later one of the folder's own device is not reported.
    if (mount->device != own->device) {
      foreign.push_back(ForeignMount{path, mount->type, mount->source});
    }
  }
  return foreign;
}

std::vector<ForeignMount> MountTable::ForeignBelow(int folder) {
  struct statx st;
  // The call can succeed on a kernel that does not give mount ids, so the mask is checked too.
  if (::statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &st) != 0 ||
      (st.stx_mask & STATX_MNT_ID) == 0) {
    return {};
  }
  const std::string path = PathOf(folder);
  if (path.empty()) {
    return {};
  }
  std::string text;
  if (!ReadMountInfo(text)) {
    return {};
  }
  return ForeignBelow(Parse(text), static_cast<long>(st.stx_mnt_id), path);
}

ForeignMount MountTable::OtherFileSystem(int folder, std::uint64_t parentMount) {
  struct statx st;
  if (::statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &st) != 0 ||
      (st.stx_mask & STATX_MNT_ID) == 0) {
    return {};
  }
  if (parentMount != 0 && st.stx_mnt_id == parentMount) {
    // A new device without a new mount: a subvolume of the parent's btrfs (or a snapshot).
    struct statfs fs;
    if (::fstatfs(folder, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == BTRFS_SUPER_MAGIC) {
      return ForeignMount{{}, "btrfs", "subvolume"};
    }
    return {};
  }
  std::string text;
  if (!ReadMountInfo(text)) {
    return {};
  }
  for (const Mount& mount : Parse(text)) {
    // The caller's 0 for an unknown parent mount skips the subvolume test and ends here as well.
    if (static_cast<std::uint64_t>(mount.id) == st.stx_mnt_id) {
      return ForeignMount{{}, mount.type, mount.source};
    }
  }
  return {};
}

std::string MountTable::PathOf(int folder) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
  // readlink adds no NUL and cuts a long path silently, so a result that fills the buffer counts
  // as cut.
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  // A folder removed since it was opened is named "... (deleted)", which is no path.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path || path[0] != '/') {
    return {};
  }
  const std::string_view named(path, static_cast<std::size_t>(length));
  if (named.ends_with(" (deleted)")) {
    return {};
  }
  return std::string(named);
}
