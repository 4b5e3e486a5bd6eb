#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

// A slowfs mount (tests/support/slowfs) of a source folder, started by the test and
// unmounted with the object. Mirrors the folder, and by its options adds latency, fails
// with EIO, blocks a folder's listing or changes one between two reads.
//
//   SlowFs fs(tree.Root(), {"--eio-open=a/b"});
//   if (!fs.Mounted()) GTEST_SKIP() << fs.Why();
class SlowFs {
 public:
  SlowFs(const QByteArray& source, const QStringList& options);
  ~SlowFs();
  SlowFs(const SlowFs&) = delete;
  SlowFs& operator=(const SlowFs&) = delete;

  bool Mounted() const { return mounted_; }
  // Why the mount is missing: no /dev/fuse, no fusermount3, slowfs not built, or what
  // the mount said.
  QString Why() const { return why_; }
  // The mount point, ending in "/".
  QByteArray Root() const;
  QString RootKey() const;
  // Lets blocked listings go on (slowfs --block).
  void Release();
  // Waits until a listing of a --block folder is held, at most `seconds`; false if none was.
  bool WaitUntilHeld(int seconds) const;

  // Empty when slowfs can be mounted here, or else why not.
  static QString Unavailable();

 private:
  QByteArray ReleaseFile() const;

  QTemporaryDir dir_;
  QTemporaryDir releaseDir_;
  pid_t pid_ = -1;
  bool mounted_ = false;
  QString why_;
};
