/*
 * Builds the menu and returns while it is still open, so the actions run later and hold their own
 * copies of path, key and refresh.
 */
#include "FolderMenu.h"

#include "FileName.h"
#include "FolderActions.h"

QByteArray FolderMenu::PathOf(const QString& key) {
  QByteArray path = FileName::ToBytes(key);
  // "/a/b/" becomes "/a/b"; the size test keeps the root from becoming empty.
  if (path.size() > 1 && path.endsWith('/')) {
    path.chop(1);
  }
  return path;
}

QMenu* FolderMenu::Popup(QWidget* parent, FolderActions& actions, const QString& key, QPoint global,
                         std::function<void(const QString& key)> refresh) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QByteArray path = PathOf(key);
  FolderActions* target = &actions;
  menu->addAction(QStringLiteral("フォルダを開く"), [target, path] { target->ShowInFileManager(path); });
  menu->addAction(QStringLiteral("パスをコピー"), [target, path] { target->CopyPath(path); });
  if (refresh) {
    // Takes the key unchanged, not the trimmed path.
    menu->addAction(QStringLiteral("再読み込み"), [refresh, key] { refresh(key); });
  }
  menu->popup(global);
  return menu;
}
