/*
 * Builds real folders, files and links under a temporary folder through plain system calls on raw
 * byte paths. A step that fails throws from Check, so a test never goes on with half a tree.
 * Removal goes through chmod and rm as child programs, both for single entries and for the whole
 * tree at the end.
 */
#include "TempTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <stdexcept>
#include <string>

#include "DeepChain.h"
#include "RunProgram.h"

namespace {
void Check(bool ok, const char* what, const QByteArray& path) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + " failed: " + path.toStdString());
  }
}
}  // namespace

namespace {
// GNU rm walks by descriptors, so it also removes chains far deeper than PATH_MAX.
void RemoveAll(const QByteArray& path) {
  // Gives the owner access again first, or rm could not empty a folder that a test made
  // unreadable.
  RunProgram({"chmod", "-R", "u+rwx", path});
  RunProgram({"rm", "-rf", path});
}
}  // namespace

TempTree::TempTree() {
  Check(dir_.isValid(), "temporary folder", QByteArray());
  // The destructor removes the tree through RemoveAll instead.
  dir_.setAutoRemove(false);
}

TempTree::~TempTree() { RemoveAll(QFile::encodeName(dir_.path())); }

QByteArray TempTree::Chain(const QByteArray& relative, const QByteArray& name, int depth,
                           std::int64_t bottomFileSize) {
  const int fd = ::open((Root() + relative).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(fd >= 0, "open", Root() + relative);
  std::string failed;
  const bool made = DeepChain::Make(fd, name.constData(), depth, bottomFileSize, &failed);
  ::close(fd);
  // Checked only after the close, so that a throw does not leak the descriptor.
  Check(made, failed.c_str(), name);
  // Name "d" with depth 3 gives "d/d/d/".
  return (name + '/').repeated(depth);
}

QByteArray TempTree::Root() const { return QFile::encodeName(dir_.path()) + '/'; }

QString TempTree::RootKey() const { return dir_.path() + QLatin1Char('/'); }

void TempTree::Folder(const QByteArray& relative) {
  const QByteArray path = Root() + relative;
  // Makes one level only: the parent must exist and the name must be free.
  Check(::mkdir(path.constData(), 0755) == 0, "mkdir", path);
}

void TempTree::File(const QByteArray& relative, std::int64_t size) {
  const QByteArray path = Root() + relative;
  const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  Check(fd >= 0, "create", path);
  const bool sized = ::ftruncate(fd, size) == 0;
  ::close(fd);
  Check(sized, "truncate", path);
}

void TempTree::Link(const QByteArray& target, const QByteArray& relative) {
  const QByteArray path = Root() + relative;
  // The target is stored as given, without Root() in front, and need not exist.
  Check(::symlink(target.constData(), path.constData()) == 0, "symlink", path);
}

void TempTree::HardLink(const QByteArray& existing, const QByteArray& relative) {
  const QByteArray path = Root() + relative;
  Check(::link((Root() + existing).constData(), path.constData()) == 0, "link", path);
}

void TempTree::Remove(const QByteArray& relative) {
  const QByteArray path = Root() + relative;
  RemoveAll(path);
}
