#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Command.h"
#include "FolderActions.h"
#include "PictureBox.h"
#include "QtListView.h"
#include "QtTextList.h"
#include "QtTreeView.h"
#include "LargestFilesCache.h"
#include "PopulaterRun.h"
#include "cNodePopulater.h"

// The program's single window: the folder and exit buttons, the folder tree, the pie chart,
// the breakdown list and its legend, the chosen folder's label and the home-page address.
// It opens with a 593 × 569 client area (smaller where the screen has no room for it) and
// can be resized and maximised: the tree, the square chart and the list share the space
// (WindowLayout). It owns the populater of the current folder.
class Rizuroz_m : public QWidget {
  Q_OBJECT

 public:
  explicit Rizuroz_m(QWidget* parent = nullptr);
  ~Rizuroz_m() override;

  // The controls, in the window's control order.
  Command* Cmd_Folder;
  QtTreeView* trvFolders;
  PictureBox* picGraph;
  QtListView* lvwFolders;
  QtTextList* List2;
  Command* Cmd_Exit;
  QLabel* lbl_URL;
  QLabel* lbl9;
  QLabel* lbl_Folder;

  cNodePopulater* oNodePopulater() const { return oNodePopulater_.get(); }
  // True while populater work (a scan, a measurement) runs on the work thread.
  bool Busy() const { return run_->Active(); }
  // The painted background, for tests.
  const QImage& Background() const { return background_; }
  // What ends the program after the exit button hides the window (tests replace it; an
  // empty function restores the default). The default flushes the standard streams and ends
  // the process at once, leaving the caches and the widgets to the operating system.
  void SetEndProgram(std::function<void()> end);
  // The lister of the populaters made from now on (tests; the POSIX lister when null). It
  // must outlive the window.
  void SetDirectoryLister(DirectoryLister* lister) { lister_ = lister; }
  // How a failure is shown (tests replace it): a warning message box by default, for a scan
  // or measurement with the folder and the reason, for an address that did not open with
  // the address and what was missing.
  void SetShowFailure(std::function<void(const QString& text)> show) { showFailure_ = std::move(show); }
  // What the folder context menu does (the desktop's file manager and clipboard by default).
  void SetFolderActions(std::unique_ptr<FolderActions> actions);
  // What opens an address, the home page's or a folder's (the desktop's opener by default;
  // tests replace it, an empty function restores it). False when it could not.
  void SetUrlOpener(std::function<bool(const QUrl&)> opener);

  // Handlers, named after the control and the event.
  void Cmd_Folder_Click();
  void Cmd_Exit_Click();
  void lbl_URL_Click();
  void trvFolders_Expand(TreeNode& node);
  void trvFolders_NodeClick(TreeNode& node);
  // A node chosen by a click or by the keyboard: the expansion road, then its breakdown.
  void trvFolders_NodeChosen(TreeNode& node);
  // A slice of the chart clicked: a folder's slice goes to that folder's node and shows its
  // breakdown; "ファイル" and "その他" go nowhere.
  void picGraph_SliceClick(int index);
  // Enter or a double-click on a row of the list: a folder's row goes to that folder, as a
  // click on its slice does.
  void lvwFolders_RowActivated(const QString& key);
  // Backspace or Alt+Left: from the folder shown to its parent; at the root, nowhere.
  void GoToParent();
  // F5 or "再読み込み": the folder with `key` is scanned again by the same rules, with the
  // same progress and stop as a pick; its node, the folders above it and the breakdown
  // shown take the new sizes, and the tree keeps its open nodes and its selection where
  // they still exist. The whole tree is scanned again for it, so that every total agrees.
  void Refresh(const QString& key);
  // The folder context menu of the tree or the list, for the folder with `key`.
  void ShowFolderMenu(const QString& key, QPoint global);

  static void SetCommandButtons(QWidget* window, bool bInitialize, bool bEnable);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void Form_Load();
  void Form_Unload();
  void PaintBackground();
  void CentreOnScreen();
  // Once the window manager's frame is known: fits and centres the window again when the
  // frame reaches past the screen's available area.
  void FitOnceFramed();
  // Places the controls for the client area's size (WindowLayout) and fits the list's columns.
  void PlaceControls();
  void FitColumns();
  // Draws the chart of the folder shown again, at the chart's size; during populater work,
  // once the work is over.
  void RedrawChart();
  // The label's progress during populater work (folders and bytes read so far).
  void ShowScanProgress(std::uint64_t folders, std::uint64_t bytes);
  // Scans `path` on the work thread for a new populater; TakeScan, on the window's thread,
  // then replaces the tree, or after a stop or failure leaves everything as before.
  void ScanFolder(const QString& path);
  void TakeScan(const QString& path, const QString& previousFolder, std::exception_ptr error);
  // What a refresh keeps of the tree: the open nodes (parents first), the selected node and
  // the folder broken down.
  struct TreeState {
    std::vector<QString> open;
    QString selected;
    QString shown;
  };
  TreeState CurrentTreeState() const;
  // After a refresh's scan: opens, selects and breaks down what still exists of `state`.
  void RestoreTreeState(const TreeState& state);
  // The expansion road of the node with `key` (ExpandNode), then `then`. Folders made after
  // the scan are measured on the work thread first; a stopped measurement leaves the node
  // closed, as it was, and `then` is not called.
  void ExpandThen(const QString& key, const std::function<void()>& then);
  // After populater work: an end asked for meanwhile takes effect (true then).
  bool EndIfAsked();
  // After populater work: the label names the folder again, the chart is drawn at its size.
  void AfterWork();
  // Runs `work` on the window's thread; what it raises is shown as a failure on `path`.
  void Guarded(const QString& path, const std::function<void()>& work);
  static QString FailureText(const QString& path, std::exception_ptr error);
  // The message of a failure of the work on `path`.
  static QString FailureText(const QString& path, const std::exception& error);
  void ShowFailure(const QString& text);
  // The folder label's text for the chosen folder (empty before the first choice).
  QString FolderLabelText() const;
  void SetAccessibleTexts();
  // Opens the tree down to the folder with `key`, selects it and shows its breakdown; the
  // folder shown, a key not in the tree and a key during the populater's work go nowhere.
  void GoToFolder(const QString& key);
  // The folder label's text, also its description for a screen reader.
  void ShowFolderLabel(const QString& text);
  // What the tooltip and the description of the slice or row with `key` add: for the loose
  // files of the folder shown, its largest files (or that they are being listed).
  QString LooseFileLines(const QString& key);
  void InstallLargestFiles();
  // The largest files of `key` are listed: the row, the slice and a tooltip shown take them.
  void LargestFilesReady(const QString& key);

  std::unique_ptr<cNodePopulater> oNodePopulater_;
  std::unique_ptr<PopulaterRun> run_;  // made with the exit button it lets through
  // The populater the exit button let go of: never walked while the program ends, destroyed
  // with the window only where the end was replaced (tests).
  std::unique_ptr<cNodePopulater> released_;
  QImage background_;
  std::function<void()> endProgram_;
  DirectoryLister* lister_ = nullptr;
  QString shownFolder_;  // the chosen folder as the label shows it
  bool centred_ = false;  // with the frame, at the first show
  bool framed_ = false;  // the frame was known once: fitted with it
  bool chartStale_ = false;  // resized during populater work: to be drawn again after it
  QString shownKey_;  // the folder whose breakdown the chart shows
  // The largest files of the folder shown, listed when first asked for; forgotten with each
  // breakdown (the list's rows replaced).
  LargestFilesCache* largestFiles_ = nullptr;
  std::function<bool(const QUrl&)> openUrl_;
  std::unique_ptr<FolderActions> folderActions_;
  std::unique_ptr<cNodePopulater> scanning_;  // the new folder's, while its scan runs
  std::optional<TreeState> refreshing_;  // what a refresh under way keeps
  std::function<void(const QString& text)> showFailure_;
};
