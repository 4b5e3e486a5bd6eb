#pragma once

#include <QByteArray>
#include <QMenu>
#include <QPoint>
#include <QString>

#include <functional>

class FolderActions;

// The context menu of a folder in the tree or the list: "フォルダを開く" shows it in the file
// manager, "パスをコピー" copies its path, "再読み込み" (where `refresh` is given) scans it
// again. The menu deletes itself once closed.
class FolderMenu {
 public:
  // Pops the menu up at `global` for the folder with key `key`; `actions` must outlive it.
  static QMenu* Popup(QWidget* parent, FolderActions& actions, const QString& key, QPoint global,
                      std::function<void(const QString& key)> refresh = {});
  // The path of a folder key: its bytes without the closing "/" ("/" stays "/").
  static QByteArray PathOf(const QString& key);
};
