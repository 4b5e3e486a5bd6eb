#pragma once

#include <QByteArray>

// What can be done with a folder from its context menu, by its path's exact bytes (no
// trailing "/" but for the root). Nothing here changes the file system.
class FolderActions {
 public:
  virtual ~FolderActions() = default;

  // Shows the folder selected in the desktop's file manager.
  virtual void ShowInFileManager(const QByteArray& path) = 0;
  // Puts the path on the clipboard.
  virtual void CopyPath(const QByteArray& path) = 0;
};
