/*
 * Runs slowfs as a child process on a fresh temporary folder and takes it down with the object.
 * The constructor ends with mounted_ true or a reason in why_, while pid_ above 0 tells the
 * destructor there is a child to unmount and reap. Test and child signal each other through two
 * files in a second folder outside the mount: "held" appears when a listing blocks, "release" lets
 * it go on.
 */
#include "SlowFs.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

#include <chrono>
#include <thread>
#include <vector>

#include "RunProgram.h"

namespace {

#ifdef RIZUROZ_SLOWFS
constexpr const char* kSlowFs = RIZUROZ_SLOWFS;
#else
constexpr const char* kSlowFs = "";
#endif

// 0 stands for a failed stat, which the wait for the mount must not take for a new device.
dev_t DeviceOf(const QByteArray& path) {
  struct stat st;
  return ::stat(path.constData(), &st) == 0 ? st.st_dev : 0;
}

}  // namespace

QString SlowFs::Unavailable() {
  if (kSlowFs[0] == '\0' || ::access(kSlowFs, X_OK) != 0) {
    return "slowfs was not built (libfuse3-dev missing when the build was configured)";
  }
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    return "/dev/fuse is missing or not usable here, so no FUSE file system can be mounted";
  }
  if (QStandardPaths::findExecutable("fusermount3").isEmpty()) {
    return "fusermount3 (Debian package fuse3) is not installed";
  }
  return {};
}

SlowFs::SlowFs(const QByteArray& source, const QStringList& options) {
  why_ = Unavailable();
  if (!why_.isEmpty()) {
    return;
  }
  const QByteArray mountPoint = QFile::encodeName(dir_.path());
  const dev_t before = DeviceOf(mountPoint);
  std::vector<QByteArray> arguments{kSlowFs,         "--source=" + source, "--release=" + ReleaseFile(),
                                    "--held=" + QFile::encodeName(releaseDir_.path()) + "/held",
                                    mountPoint,      "-f",                 "-o",
                                    "max_threads=128"};
  for (const QString& option : options) {
    arguments.push_back(option.toUtf8());
  }
  // The pointers lead into the strings of `arguments`, so that vector must not change from here to
  // execv.
  std::vector<char*> argv;
  for (QByteArray& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    // Ends (and unmounts) with the test process, also when a failed test aborts it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid_ < 0) {
    why_ = "slowfs could not be started";
    return;
  }
  // Mounted once the mount point shows another device.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (DeviceOf(mountPoint) != before && DeviceOf(mountPoint) != 0) {
      mounted_ = true;
      return;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has reaped the child and its number may be reused; -1 keeps the destructor from
      // signalling it.
      pid_ = -1;
      why_ = QString("slowfs ended before it mounted (status %1)").arg(status);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // pid_ stays set, so the destructor still ends the late child.
  why_ = "slowfs did not mount within 20 s";
}

SlowFs::~SlowFs() {
  if (pid_ <= 0) {
    return;
  }
  // Frees held listings before the unmount; the members remove their folders only after this body.
  Release();
  // Lazily, since a worker the test left stuck may still hold a folder open in it.
  RunProgram({"fusermount3", "-u", "-z", QFile::encodeName(dir_.path())});
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

QByteArray SlowFs::Root() const { return QFile::encodeName(dir_.path()) + "/"; }

QString SlowFs::RootKey() const { return dir_.path() + QLatin1Char('/'); }

QByteArray SlowFs::ReleaseFile() const { return QFile::encodeName(releaseDir_.path()) + "/release"; }

bool SlowFs::WaitUntilHeld(int seconds) const {
  const QByteArray held = QFile::encodeName(releaseDir_.path()) + "/held";
  // 200 looks a second, 5 ms apart: 2 seconds give up to 400, and 0 returns false without a look.
  for (int look = 0; look < seconds * 200; ++look) {
    if (::access(held.constData(), F_OK) == 0) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The file's existence is the whole signal, and it stays, so later listings are not held either.
void SlowFs::Release() {
  QFile file(QFile::decodeName(ReleaseFile()));
  (void)file.open(QIODevice::WriteOnly);
}
