#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "RunProgram.h"

// A mount made for one test, taken away at its end.
class Mount {
 public:
  Mount(const char* source, const QByteArray& at, const char* type, unsigned long flags) : at_(at) {
    ok_ = ::mount(source, at.constData(), type, flags, nullptr) == 0;
    error_ = errno;
  }
  ~Mount() {
    if (ok_) {
      ::umount2(at_.constData(), MNT_DETACH);
    }
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool ok() const { return ok_; }
  const char* error() const { return std::strerror(error_); }

 private:
  QByteArray at_;
  bool ok_ = false;
  int error_ = 0;
};

// A file system image of `megabytes`, made by mkfs.<type> and loop-mounted at a fresh
// folder (Root()) for one test; `Why()` says why not where the machine cannot.
class LoopImage {
 public:
  LoopImage(const QByteArray& type, int megabytes) {
    const QByteArray image = QFile::encodeName(dir_.path()) + "/image";
    root_ = QFile::encodeName(dir_.path()) + "/mnt/";
    if (::access("/dev/loop-control", F_OK) != 0) {
      why_ = "no loop devices here (/dev/loop-control)";
      return;
    }
    const int fd = ::open(image.constData(), O_CREAT | O_WRONLY, 0600);
    const bool sized = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(megabytes) << 20) == 0;
    if (fd >= 0) {
      ::close(fd);
    }
    ::mkdir(root_.constData(), 0755);
    if (!sized) {
      why_ = "cannot make the image file";
    } else if (RunProgram({"mkfs." + type, type == "ext4" ? "-qF" : "-qf", image}) != 0) {
      why_ = "mkfs." + QString::fromUtf8(type) + " failed or is missing (e2fsprogs, xfsprogs, btrfs-progs)";
    } else if (RunProgram({"mount", "-o", "loop", image, root_}) != 0) {
      why_ = "cannot loop-mount a " + QString::fromUtf8(type) + " image here";
    } else {
      image_ = image;
    }
  }
  ~LoopImage() {
    for (auto it = extra_.rbegin(); it != extra_.rend(); ++it) {
      ::umount2(it->constData(), MNT_DETACH);
    }
    if (!image_.isEmpty()) {
      ::umount2(root_.constData(), MNT_DETACH);
    }
  }
  LoopImage(const LoopImage&) = delete;
  LoopImage& operator=(const LoopImage&) = delete;

  bool Mounted() const { return !image_.isEmpty(); }
  QString Why() const { return why_; }
  QByteArray Root() const { return root_; }  // ends in "/"
  // Mounts the image again at `at` with `options` (a btrfs subvolume: "subvol=tree/sv1").
  bool MountAgain(const QByteArray& at, const QByteArray& options) {
    if (RunProgram({"mount", "-o", "loop," + options, image_, at}) != 0) {
      return false;
    }
    extra_.push_back(at);
    return true;
  }

 private:
  QTemporaryDir dir_;
  QByteArray root_;
  QByteArray image_;
  QString why_;
  std::vector<QByteArray> extra_;
};

// The bytes below `root` by du -x's rule, from the C library's walk alone: every entry but
// a folder counts its own size (links not followed), a file with several links once, and
// a folder on another device than `root` is left out with everything below it.
inline std::uint64_t BytesOnOneFileSystem(const QByteArray& root) {
  static std::uint64_t total;
  static std::set<std::pair<dev_t, ino_t>>* seen;
  std::set<std::pair<dev_t, ino_t>> links;
  total = 0;
  seen = &links;
  const auto add = [](const char*, const struct stat* st, int kind, struct FTW*) {
    if (kind == FTW_F || kind == FTW_SL || kind == FTW_SLN) {
      if (st->st_nlink < 2 || seen->emplace(st->st_dev, st->st_ino).second) {
        total += static_cast<std::uint64_t>(st->st_size);
      }
    }
    return 0;
  };
  ::nftw(root.constData(), add, 64, FTW_PHYS | FTW_MOUNT);
  return total;
}
