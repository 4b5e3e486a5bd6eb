#include "TempTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <stdexcept>
#include <string>

namespace {
void Check(bool ok, const char* what, const QByteArray& path) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + " failed: " + path.toStdString());
  }
}
}  // namespace

TempTree::TempTree() { Check(dir_.isValid(), "temporary folder", QByteArray()); }

QByteArray TempTree::Root() const { return QFile::encodeName(dir_.path()) + '/'; }

QString TempTree::RootKey() const { return dir_.path() + QLatin1Char('/'); }

void TempTree::Folder(const QByteArray& relative) {
  const QByteArray path = Root() + relative;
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
  Check(::symlink(target.constData(), path.constData()) == 0, "symlink", path);
}

void TempTree::Remove(const QByteArray& relative) {
  const QByteArray path = Root() + relative;
  QDir(QFile::decodeName(path)).removeRecursively();
  ::unlink(path.constData());
}
