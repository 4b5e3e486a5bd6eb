// The main window's ways through its folders: the keyboard, the chart, the context menu,
// and the names a screen reader reads.
#include "Announcer.h"
#include "DisplayText.h"
#include "FolderKey.h"
#include "FolderMenu.h"
#include "KeyError.h"
#include "Rizuroz_m.h"

void Rizuroz_m::SetFolderActions(std::unique_ptr<FolderActions> actions) { folderActions_ = std::move(actions); }

void Rizuroz_m::trvFolders_NodeChosen(TreeNode& node) {
  // A key selection's pause can end during a scan's repaints; the tree is being rebuilt then.
  if (run_->Active()) {
    return;
  }
  trvFolders_NodeClick(node);
}

void Rizuroz_m::picGraph_SliceClick(int index) {
  const PieMap& map = picGraph->Map();
  if (index < 0 || index >= static_cast<int>(map.Slices.size())) {
    return;
  }
  // "その他" has no key; "ファイル" carries the key of the folder shown.
  GoToFolder(map.Slices[static_cast<std::size_t>(index)].Key);
}

void Rizuroz_m::lvwFolders_RowActivated(const QString& key) { GoToFolder(key); }

void Rizuroz_m::GoToParent() {
  if (run_->Active() || !oNodePopulater_ || shownKey_.isEmpty()) {
    return;
  }
  // The parent's key is the shown key without its last name; the root has none in the tree.
  const QStringView parent = FolderKey::Parent(shownKey_);
  if (parent.isEmpty() || shownKey_ == trvFolders->Nodes().Item(1).Key()) {
    return;
  }
  GoToFolder(parent.toString());
}

void Rizuroz_m::GoToFolder(const QString& key) {
  if (run_->Active() || !oNodePopulater_ || key.isEmpty() || key == shownKey_) {
    return;
  }
  TreeNode* node = nullptr;
  try {
    node = &trvFolders->Nodes().Item(key);
  } catch (const KeyError&) {
    return;  // not a folder of the tree shown
  }
  // `key` may lie in the chart's map, which the breakdown below replaces.
  const QString wanted = key;
  trvFolders->Reveal(*node);
  trvFolders_NodeChosen(*node);
  if (shownKey_ == wanted) {
    // Heard wherever the focus is: which folder is broken down now, into how many slices.
    const QStringView name = FolderKey::Name(wanted);
    Announcer::Say(this, DisplayText::SpokenBreakdown(name.isEmpty() ? wanted : name.toString(),
                                                      lvwFolders->ListItems().Count()));
  }
}

void Rizuroz_m::ShowFolderMenu(const QString& key, QPoint global) {
  if (run_->Active() || key.isEmpty() || !folderActions_) {
    return;
  }
  FolderMenu::Popup(this, *folderActions_, key, global, [this](const QString& folder) { Refresh(folder); });
}

void Rizuroz_m::SetAccessibleTexts() {
  Cmd_Folder->setAccessibleName(Cmd_Folder->Caption());
  Cmd_Folder->setAccessibleDescription(QStringLiteral("Select a folder."));
  Cmd_Exit->setAccessibleName(Cmd_Exit->Caption());
  trvFolders->setAccessibleName(QStringLiteral("フォルダ ツリー"));
  lvwFolders->setAccessibleName(QStringLiteral("フォルダの内訳"));
  picGraph->setAccessibleName(QStringLiteral("円グラフ"));
  List2->setAccessibleName(QStringLiteral("凡例"));
  lbl_Folder->setAccessibleName(QStringLiteral("選んだフォルダ"));
}

void Rizuroz_m::ShowFolderLabel(const QString& text) {
  lbl_Folder->setText(text);
  // The name says what the label is; what it shows is read as its description.
  lbl_Folder->setAccessibleDescription(text);
}
