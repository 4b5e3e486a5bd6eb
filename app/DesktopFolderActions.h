#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

#include "FolderActions.h"

// The desktop's own ways: the file manager through the freedesktop FileManager1 service
// on the session bus (ShowItems), or, when no such service answers, the parent folder
// opened by the desktop, and when that fails too the failure is reported; the clipboard
// gets the path as text a terminal takes (ShellQuote) and as a file address.
class DesktopFolderActions : public FolderActions {
 public:
  // Opens an address (the desktop's opener when empty); false when it could not.
  using Opener = std::function<bool(const QUrl&)>;
  // Tells the user what failed.
  using Report = std::function<void(const QString& text)>;

  explicit DesktopFolderActions(Report report = {}, Opener opener = {});

  void ShowInFileManager(const QByteArray& path) override;
  void CopyPath(const QByteArray& path) override;

  // The file address of `path`, its bytes percent-encoded ("file:///a%20b").
  static QUrl FileUrl(const QByteArray& path);
  // The folder that holds `path` ("/" for "/" itself).
  static QByteArray Parent(const QByteArray& path);

 private:
  static void OpenParent(const QByteArray& path, const Opener& opener, const Report& report);

  Report report_;
  Opener opener_;
};
