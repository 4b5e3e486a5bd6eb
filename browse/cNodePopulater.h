#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <utility>
#include <vector>

#include "DirectoryLister.h"
#include "FolderInfo.h"
#include "KeyedCollection.h"
#include "ParallelFolderScanner.h"
#include "PopulatedFolders.h"
#include "ScanPolicy.h"
#include "TreeView.h"

class DrawingSurface;
class ListView;
class TextList;

// Fills a folder tree widget one level at a time. SetRoot scans the chosen folder once and
// keeps one record per folder in colFolderInfo; PopulateNode adds a folder node's children
// from those records; ExpandNode turns a node's "FILLER" placeholder into its children.
//
// Node conventions: the key is the folder key (an absolute path ending in "/"; below the
// root, the parent's key, the name and "/"); the text is the name, " [", the size text and
// "]"; Tag holds the size in bytes as whole-number decimal text; a folder with subfolders
// whose children are not added yet has one keyless child "FILLER".
// Folder keys compare exactly: Linux folder names tell letter case apart.
class cNodePopulater {
 public:
  // `lister` reads the file system and `policy` chooses threads and limits; both are the
  // caller's (the window passes the POSIX ones) and must outlive the populater.
  cNodePopulater(DirectoryLister& lister, ScanPolicy& policy);
  cNodePopulater(const cNodePopulater&) = delete;
  cNodePopulater& operator=(const cNodePopulater&) = delete;

  TreeView* oTreeView() const { return oTreeView_; }
  void SetoTreeView(TreeView* tree) { oTreeView_ = tree; }

  // Removes the node's placeholder and adds its children once. A node without children is
  // left alone; a stopped measurement leaves the node as it was, placeholder included.
  void ExpandNode(TreeNode& N);
  // Adds the children of the node with key `sStartFolder` unless already added. The key must
  // be one that SetRoot or an earlier PopulateNode added (KeyError otherwise). Folders made
  // after the scan are measured first; when that is stopped, no child is added and the next
  // call tries again.
  void PopulateNode(const QString& sStartFolder);
  // Scans `sRootFolder` (an absolute path ending in "/"), then clears the tree and adds its
  // node. A scan stopped by RequestStop changes nothing: the tree and both caches stay as
  // they were. A failure of the scan (out of memory, say) is raised here, also changing
  // nothing.
  void SetRoot(const QString& sRootFolder);
  // SetRoot in two halves, for a scan on a thread other than the tree's: ScanRoot reads the
  // folder into this populater's caches (any thread; meanwhile nothing but RequestStop,
  // Stopped and Busy may be called, and the caches are read by no one), ApplyRoot then
  // clears the tree and adds the root's node (the tree's thread, after ScanRoot returned).
  // Neither clears a stop asked before: ClearStop does, before the work starts. A stopped
  // scan leaves everything as it was; a failure is raised by ScanRoot.
  void ScanRoot(const QString& sRootFolder);
  void ApplyRoot(const QString& sRootFolder);
  void ClearStop() { stopRequested_.store(false, std::memory_order_relaxed); }

  // With `elsewhere` true, PopulateNode (and so ExpandNode) measures no folder made after the
  // scan on its own thread: while any child has no record, it adds no child, leaves the
  // node as it was and names those folders in Unmeasured(). MeasureFolders then measures
  // them on another thread and TakeMeasured hands their records over on the tree's thread;
  // the next PopulateNode adds the children.
  void SetMeasureElsewhere(bool elsewhere) { measureElsewhere_ = elsewhere; }
  const std::vector<QString>& Unmeasured() const { return unmeasured_; }
  // The records of folders measured on another thread, one per key; a folder gone or
  // unreadable holds none.
  using Measured = std::vector<std::pair<QString, FolderInfo>>;
  // Measures `keys` one after the other into records of their own, touching no cache (any
  // thread, as ScanRoot). A stop leaves the result short and Stopped() true.
  Measured MeasureFolders(const std::vector<QString>& keys);
  void TakeMeasured(Measured measured);

  // Asks the scan or measurement under way to stop; it returns within a few milliseconds.
  // Thread-safe: callable from the progress callback or from another thread.
  void RequestStop() { stopRequested_.store(true, std::memory_order_relaxed); }
  // True when the last SetRoot, or a later measurement of folders made after the scan, was
  // stopped by request.
  bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }
  // True while a scan or measurement runs.
  bool Busy() const { return busy_.load(std::memory_order_relaxed); }
  // True when the folder of `key`, or a folder below it, could not be read in full (its
  // total may then be short); false also for a folder without a record.
  bool FolderIncomplete(const QString& key) const;
  // Why the folder of `key` is marked, if it is: the error that kept it from being read,
  // how many folders at or below it could not be read, the other file system mounted on it.
  FolderInfo::Marks FolderMarks(const QString& key) const { return colFolderInfo.MarksOf(key); }
  // The mark a folder node shows for `marks`, and the text that explains it ("could not be
  // read: Permission denied", "incomplete: 2 folders below could not be read", "another file
  // system: tmpfs tmpfs"); empty for a folder without a mark.
  static FolderMark MarkOf(const FolderInfo::Marks& marks);
  static QString MarkNote(const FolderInfo::Marks& marks, const QLocale& locale = QLocale());
  // The files with several hard links that the folder of `key` holds a link to but that the
  // scan counted in another folder (device and inode, sorted).
  std::vector<std::pair<std::uint64_t, std::uint64_t>> LinksCountedElsewhere(const QString& key) const {
    return colFolderInfo.LinksCountedElsewhere(key);
  }
  // How many folders of the whole scan could not be read.
  std::uint32_t UnreadFolders() const;

  // Worker threads of the scan (0: one per core, or one on a rotating disk).
  void SetScanThreads(int threads) { scanThreads_ = threads; }
  // Called on the calling thread about ten times a second while a scan runs.
  void SetScanProgress(ParallelFolderScanner::Progress progress) { scanProgress_ = std::move(progress); }

  // The breakdown of one clicked node into `lvwFolders`, the chart on `Canvas` and its legend.
  void GraphNode(TreeNode& N, DrawingSurface& Canvas);
  // Where GraphNode writes: the four-column list, the legend list and the window's font name.
  void SetBreakdownTargets(ListView* lvwFolders, TextList* legend, const QString& fontName);

 private:
  friend class cNodePopulaterPeer;

  // The breakdown of a folder without content: the list and legend emptied, the key and
  // "no files or folders." printed on `Canvas`.
  void ShowNothing(const TreeNode& N, DrawingSurface& Canvas);

  double GetFolderSize(const QString& sFolder, bool& bHasSubFolders);
  std::int32_t GetSubFolders(const QString& sFolder, QStringList& asNames);
  static QString FormatSize(double dSize);
  static QString GetFolderName(const QString& sPath);
  static void SortNames(QStringList& asNames, std::int32_t lFirst, std::int32_t lLast);
  // The order SortNames gives `count` names standing at the positions `first` on (the name
  // at position first + i is nameAt(i)): element k is the i of the k-th name.
  static std::vector<std::int32_t> NameOrder(std::size_t count, std::int64_t first,
                                             const std::function<QString(std::size_t)>& nameAt);
  // A folder of many subfolders whose listing still names just the subfolders the scan
  // recorded gets its children from the records, sorted while the folder is listed again on
  // another thread. False, changing nothing, for any other folder: the listing decides then.
  bool PopulateFromRecords(const QString& sStartFolder);
  bool SameFolders(const FolderListing& listing, std::uint32_t parent, std::size_t count) const;
  // The folders of `sFolder` (its files too, sizes unread) into `listing`: false when it
  // cannot be opened or its listing failed midway (`listing` then holds what was read).
  bool ListFolder(const QString& sFolder, FolderListing& listing) const;

  // The children of `sStartFolder` named `names`: each node by name and size, its record and its key.
  std::vector<NewTreeNode> PrepareChildren(const QString& sStartFolder, const QStringList& names,
                                           std::vector<std::optional<FolderInfo::Values>>& records,
                                           std::vector<QString>& keys) const;
  bool MeasureNewFolder(const QString& key);
  // Scans the folder made after the scan with `key` into `records` on the calling thread:
  // false when stopped; a folder gone or unreadable leaves `records` empty.
  bool MeasureInto(const QString& key, FolderInfo& records);
  // With MeasureElsewhere: whether every child in `keys` without a record in `records` was
  // measured elsewhere; if not, those that were not are named in unmeasured_.
  bool AllMeasured(const std::vector<QString>& keys, const std::vector<std::optional<FolderInfo::Values>>& records);
  // Adds `added` to the record of `key` and of every folder above it and takes `removed` off
  // them, and writes their nodes' texts and tags again: the tree, the list's shares and the
  // pie then agree.
  void Remeasure(const QString& key, ByteTotal added, ByteTotal removed);
  // The bytes of the subfolders of `key` that the scan recorded but that are gone from
  // `names` (its listing now).
  ByteTotal VanishedBytes(const QString& key, const QStringList& names) const;
  bool Measure(const std::function<ScanOutcome(FolderInfo&)>& scan);
  static QString NodeText(const QString& name, double size);
  // The name, size and placeholder of the node of folder `name` with `record`.
  static void Describe(NewTreeNode& node, const QString& name, const FolderInfo::Values& record);

  // Destroyed in reverse order: colFolderInfo, then colPopulated, then the tree reference.
  TreeView* oTreeView_ = nullptr;
  DirectoryLister* lister_;
  ScanPolicy* policy_;
  PopulatedFolders colPopulated{&oTreeView_};
  FolderInfo colFolderInfo;
  ListView* lvwFolders_ = nullptr;
  TextList* legend_ = nullptr;
  QString fontName_;
  int scanThreads_ = 0;
  ParallelFolderScanner::Progress scanProgress_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> busy_{false};
  std::atomic<bool> stopped_{false};
  double rootSize_ = 0;  // ScanRoot's total, for ApplyRoot
  bool measureElsewhere_ = false;
  std::vector<QString> unmeasured_;
  std::map<QString, FolderInfo> measured_;  // measured elsewhere, not yet merged
};
