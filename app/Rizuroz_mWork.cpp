// The main window's populater work: a folder's scan and the measurement of folders made
// after it run on the work thread (PopulaterRun) while the window stays in its own event
// loop; their results are taken on the window's thread.
#include <QLocale>

#include "FolderKey.h"
#include "KeyError.h"

#include <exception>
#include <memory>
#include <utility>

#include "DisplayText.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "Rizuroz_m.h"

void Rizuroz_m::ScanFolder(const QString& path) {
  const QString previousFolder = shownFolder_;
  shownFolder_ = DisplayText::Name(path);
  // The new populater replaces the old one only once its scan is complete: a stopped (or
  // failed) scan leaves the old populater, its tree, the list, the chart and the label.
  auto fresh = std::make_unique<cNodePopulater>(lister_ != nullptr ? *lister_ : PosixDirectoryLister::Shared(),
                                                PosixScanPolicy::Shared());
  fresh->SetoTreeView(trvFolders);
  fresh->SetBreakdownTargets(lvwFolders, List2, font().family());
  fresh->SetMeasureElsewhere(true);
  // Called on the work thread: the counts travel to the window's thread.
  fresh->SetScanProgress([this](const ScanCounters& counters) {
    const std::uint64_t folders = counters.folders.load(std::memory_order_relaxed);
    const std::uint64_t bytes = counters.bytes.load(std::memory_order_relaxed);
    QMetaObject::invokeMethod(this, [this, folders, bytes] { ShowScanProgress(folders, bytes); }, Qt::QueuedConnection);
  });
  cNodePopulater* scanning = fresh.get();
  scanning_ = std::move(fresh);
  run_->Start(
      scanning, [scanning, path] { scanning->ScanRoot(path); },
      [this, path, previousFolder](std::exception_ptr error) { TakeScan(path, previousFolder, error); });
  ShowScanProgress(0, 0);  // at once: the label says how to stop from the start
}

void Rizuroz_m::TakeScan(const QString& path, const QString& previousFolder, std::exception_ptr error) {
  std::unique_ptr<cNodePopulater> fresh = std::move(scanning_);
  const std::optional<TreeState> refresh = std::exchange(refreshing_, std::nullopt);
  // A stop asked while the label showed the progress counts, also one that came as the scan
  // ended.
  const bool kept = error || fresh->Stopped() || run_->StopAsked();
  if (kept) {
    shownFolder_ = previousFolder;
  }
  ShowFolderLabel(FolderLabelText());
  if (EndIfAsked()) {
    return;
  }
  if (kept) {
    AfterWork();
    if (error) {
      ShowFailure(FailureText(path, error));
    }
    return;
  }
  oNodePopulater_ = std::move(fresh);
  AfterWork();
  Guarded(path, [&] {
    oNodePopulater_->ApplyRoot(path);
    // The label says how many folders could not be read; their nodes say which and why.
    const std::uint32_t unread = oNodePopulater_->UnreadFolders();
    lbl_Folder->setToolTip(unread == 0 ? QString()
                                       : QLocale().toString(unread) + (unread == 1 ? QStringLiteral(" folder could not be read")
                                                                                  : QStringLiteral(" folders could not be read")));
    // The root's children come at once, as the scan has just read them: a folder made in
    // between is measured here, on this thread.
    oNodePopulater_->SetMeasureElsewhere(false);
    oNodePopulater_->PopulateNode(path);
    oNodePopulater_->SetMeasureElsewhere(true);
    if (refresh) {
      RestoreTreeState(*refresh);
      return;
    }
    // The new root is selected and broken down, as a click on it does: the chart and the
    // list never show a folder of the tree that was replaced.
    TreeNode& root = trvFolders->Nodes().Item(path);
    trvFolders->Reveal(root);
    oNodePopulater_->GraphNode(root, *picGraph);
    shownKey_ = path;
    // The keyboard goes where the user goes next: the arrows and type-ahead act on the new
    // tree at once. A cancelled or stopped pick leaves the focus where it was.
    trvFolders->setFocus(Qt::OtherFocusReason);
  });
}

void Rizuroz_m::ExpandThen(const QString& key, const std::function<void()>& then) {
  cNodePopulater* populater = oNodePopulater_.get();
  bool expanded = false;
  Guarded(key, [&] {
    populater->ExpandNode(trvFolders->Nodes().Item(key));
    expanded = true;
  });
  if (!expanded) {
    return;
  }
  const std::vector<QString> unmeasured = populater->Unmeasured();
  if (unmeasured.empty()) {
    if (then) {
      then();
    }
    return;
  }
  // Folders made after the scan: measured on the work thread, then the road again.
  auto measured = std::make_shared<cNodePopulater::Measured>();
  run_->Start(
      populater, [populater, unmeasured, measured] { *measured = populater->MeasureFolders(unmeasured); },
      [this, key, then, measured, populater](std::exception_ptr error) {
        const bool stopped = populater->Stopped() || run_->StopAsked();
        if (stopped || error) {
          // Nothing added: the node is closed, as it was, and opens again later.
          Guarded(key, [&] { trvFolders->Collapse(trvFolders->Nodes().Item(key)); });
        }
        ShowFolderLabel(FolderLabelText());
        if (EndIfAsked()) {
          return;
        }
        AfterWork();
        if (error) {
          ShowFailure(FailureText(key, error));
          return;
        }
        if (stopped) {
          return;
        }
        populater->TakeMeasured(std::move(*measured));
        ExpandThen(key, then);
      });
  ShowScanProgress(0, 0);
}

void Rizuroz_m::trvFolders_Expand(TreeNode& node) {
  if (!oNodePopulater_ || run_->Active()) {
    return;
  }
  ExpandThen(node.Key(), {});
}

void Rizuroz_m::trvFolders_NodeClick(TreeNode& node) {
  if (!oNodePopulater_ || run_->Active()) {
    return;
  }
  const QString key = node.Key();
  // A stopped measurement keeps the breakdown shown.
  ExpandThen(key, [this, key] {
    Guarded(key, [&] {
      oNodePopulater_->GraphNode(trvFolders->Nodes().Item(key), *picGraph);
      shownKey_ = key;
    });
  });
}

bool Rizuroz_m::EndIfAsked() {
  if (!run_->TakeEnd()) {
    return false;
  }
  // The work was stopped for it. A close ends the program as the exit button does: freeing
  // the caches of a large tree one by one would keep the user waiting.
  Cmd_Exit_Click();
  return true;
}

void Rizuroz_m::AfterWork() {
  // A measurement shows its progress in the label; afterwards it names the folder again.
  ShowFolderLabel(FolderLabelText());
  if (chartStale_) {
    RedrawChart();  // the window was resized meanwhile
  }
}

void Rizuroz_m::Guarded(const QString& path, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    // What was built up to the error stays; the user is told.
    ShowFailure(FailureText(path, error));
  }
}

QString Rizuroz_m::FailureText(const QString& path, std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& raised) {
    return FailureText(path, raised);
  } catch (...) {
    return FailureText(path, std::runtime_error("unknown error"));
  }
}

void Rizuroz_m::ShowScanProgress(std::uint64_t folders, std::uint64_t bytes) {
  if (run_->Active()) {
    ShowFolderLabel(DisplayText::Progress(FolderLabelText(), folders, bytes));
  }
}

void Rizuroz_m::Refresh(const QString& key) {
  if (run_->Active() || !oNodePopulater_ || key.isEmpty() || trvFolders->Nodes().Count() == 0) {
    return;
  }
  refreshing_ = CurrentTreeState();
  ScanFolder(trvFolders->Nodes().Item(1).Key());
}

Rizuroz_m::TreeState Rizuroz_m::CurrentTreeState() const {
  TreeState state;
  const QAbstractItemModel* model = trvFolders->model();
  // Only the open nodes are walked: their children are the only ones shown.
  std::vector<QModelIndex> pending{QModelIndex()};
  while (!pending.empty()) {
    const QModelIndex parent = pending.back();
    pending.pop_back();
    for (int row = model->rowCount(parent) - 1; row >= 0; --row) {
      const QModelIndex index = model->index(row, 0, parent);
      if (trvFolders->isExpanded(index)) {
        pending.push_back(index);
      }
    }
    if (parent.isValid()) {
      state.open.push_back(trvFolders->NodeAt(parent)->Key());
    }
  }
  const TreeNode* selected = trvFolders->SelectedItem();
  state.selected = selected != nullptr ? selected->Key() : QString();
  state.shown = shownKey_;
  return state;
}

void Rizuroz_m::RestoreTreeState(const TreeState& state) {
  TreeNodeCollection& nodes = trvFolders->Nodes();
  const auto find = [&nodes](const QString& key) -> TreeNode* {
    try {
      return key.isEmpty() ? nullptr : &nodes.Item(key);
    } catch (const KeyError&) {
      return nullptr;  // gone since
    }
  };
  // Parents first: each opening adds the children the next one may need.
  for (const QString& key : state.open) {
    if (TreeNode* node = find(key)) {
      trvFolders->expand(trvFolders->IndexOf(*node));
    }
  }
  // A folder gone since: its nearest folder above that is still there.
  const auto nearest = [&](QString key) -> TreeNode* {
    while (!key.isEmpty()) {
      if (TreeNode* node = find(key)) {
        return node;
      }
      key = FolderKey::Parent(key).toString();
    }
    return &nodes.Item(1);
  };
  TreeNode& shown = *nearest(state.shown);
  TreeNode& selected = *nearest(state.selected.isEmpty() ? state.shown : state.selected);
  trvFolders->Reveal(selected);
  oNodePopulater_->GraphNode(shown, *picGraph);
  shownKey_ = shown.Key();
}
