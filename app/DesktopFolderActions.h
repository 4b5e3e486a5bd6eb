#pragma once

#include <QByteArray>
#include <QUrl>

#include "FolderActions.h"

// The desktop's own ways: the file manager through the freedesktop FileManager1 service
// on the session bus (ShowItems), or, when no such service answers, the parent folder
// opened by the desktop; the clipboard gets the path as text and as a file address.
class DesktopFolderActions : public FolderActions {
 public:
  void ShowInFileManager(const QByteArray& path) override;
  void CopyPath(const QByteArray& path) override;

  // The file address of `path`, its bytes percent-encoded ("file:///a%20b").
  static QUrl FileUrl(const QByteArray& path);
  // The folder that holds `path` ("/" for "/" itself).
  static QByteArray Parent(const QByteArray& path);

 private:
  static void OpenParent(const QByteArray& path);
};
