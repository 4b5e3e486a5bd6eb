#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

// A real folder tree made at test time under a fresh temporary folder, removed with the object.
// Relative paths are raw bytes, so names that are not valid UTF-8 can be made too.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // Absolute path of the tree's top folder, ending in "/", as raw bytes.
  QByteArray Root() const;
  // The same path as a folder key (bytes decoded losslessly).
  QString RootKey() const;

  void Folder(const QByteArray& relative);
  // A file of exactly `size` bytes (sparse: it takes no disk space).
  void File(const QByteArray& relative, std::int64_t size);
  void Link(const QByteArray& target, const QByteArray& relative);
  // Another name for the existing file `existing` (both relative).
  void HardLink(const QByteArray& existing, const QByteArray& relative);
  void Remove(const QByteArray& relative);
  // A chain of `depth` nested folders named `name` below `relative` (paths may pass PATH_MAX);
  // returns the chain's relative key suffix ("name/name/.../").
  QByteArray Chain(const QByteArray& relative, const QByteArray& name, int depth, std::int64_t bottomFileSize);

 private:
  QTemporaryDir dir_;
};
