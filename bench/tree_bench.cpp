// tree_bench: the folder tree and the breakdown on real widgets, without a window.
//   tree_bench DIR          scan plus first level: SetRoot and PopulateNode over DIR
//   tree_bench --wide DIR   DIR holds many subfolders (made by --make-wide N DIR): times the
//                           populate of that one node and its breakdown (GraphNode), reads
//                           the process's peak memory, then times a bare QTreeWidget loop
//                           adding the same items and the list's sorts by name and by size;
//                           prints each goal as its measure over its limit
//   tree_bench --wide DIR RUNS     the same RUNS times, then the medians (the populate's
//                           ratio to the bare loop is taken within each run; the peak is
//                           the first run's)
//   tree_bench --make-wide N DIR   makes DIR with N subfolders of 1 to 1,000 bytes each
//   tree_bench --new-folders N DIR  makes DIR/p/old, scans DIR, then makes N empty folders
//                           in DIR/p and times the expansion of p that measures them
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cNodePopulater.h"
#include "FileName.h"
#include "FontSetup.h"
#include "PictureBox.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "QtListView.h"
#include "QtTextList.h"
#include "QtTreeView.h"

namespace {

QString KeyOf(const char* dir) {
  QByteArray path = QFile::encodeName(QFileInfo(QFile::decodeName(dir)).absoluteFilePath());
  if (!path.endsWith('/')) {
    path += '/';
  }
  return FileName::FromBytes(path);
}

int MakeWide(int count, const char* dir) {
  ::mkdir(dir, 0755);
  const int top = ::open(dir, O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < count && top >= 0; ++i) {
    const QByteArray name = "sub" + QByteArray::number(i).rightJustified(6, '0');
    ::mkdirat(top, name.constData(), 0755);
    const int file = ::openat(top, (name + "/f").constData(), O_CREAT | O_WRONLY, 0644);
    if (file >= 0) {
      ::ftruncate(file, 1 + i % 1000);
      ::close(file);
    }
  }
  if (top >= 0) {
    ::close(top);
  }
  return top >= 0 ? 0 : 1;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"), 0 when not there.
long StatusKilobytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(prefix)) {
      return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
  }
  return 0;
}

// Starts the peak resident memory (VmHWM) again from the resident memory now; without
// /proc/self/clear_refs it stays the process's peak.
void ResetPeak() {
  const int file = ::open("/proc/self/clear_refs", O_WRONLY);
  if (file >= 0) {
    const ssize_t written = ::write(file, "5", 1);
    static_cast<void>(written);
    ::close(file);
  }
}

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

int ScanAndFirstLevel(const QString& key) {
  QtTreeView view;
  cNodePopulater populater(PosixDirectoryLister::Shared(), PosixScanPolicy::Shared());
  populater.SetoTreeView(&view);
  QElapsedTimer timer;
  timer.start();
  populater.SetRoot(key);
  populater.PopulateNode(key);
  std::printf("nodes=%d seconds=%.3f\n", view.Nodes().Count(), Seconds(timer));
  return 0;
}

struct WideTimes {
  double populate = 0;
  double bare = 0;
  double graph = 0;
  long peakKb = 0;
};

// The goals of a wide folder: its populate no slower than a bare QTreeWidget loop making the
// same rows, its breakdown within 50 ms, the whole process within 80 MB after both.
constexpr double kGoalRatio = 1.0;
constexpr double kGoalGraphSeconds = 0.05;
constexpr double kGoalPeakMb = 80;

WideTimes Wide(const QString& key, bool sorts) {
  WideTimes times;
  QtTreeView view;
  cNodePopulater populater(PosixDirectoryLister::Shared(), PosixScanPolicy::Shared());
  populater.SetoTreeView(&view);
  const long startKb = StatusKilobytes("VmRSS");
  populater.SetRoot(key);
  const long scannedKb = StatusKilobytes("VmRSS");
  // The scan's own peak, apart from what the populate and the breakdown add later.
  const long scanPeakKb = StatusKilobytes("VmHWM");
  QElapsedTimer timer;
  timer.start();
  populater.PopulateNode(key);
  times.populate = Seconds(timer);
  const int children = view.Nodes().Item(1).Children();
  std::printf("rss_kb start=%ld scanned=%ld scan_peak=%ld populated=%ld peak=%ld\n", startKb, scannedKb, scanPeakKb,
              StatusKilobytes("VmRSS"), StatusKilobytes("VmHWM"));

  QtListView list;
  QtTextList legend;
  PictureBox picture;
  picture.resize(329, 329);
  populater.SetBreakdownTargets(&list, &legend, FontSetup::DesignFamily());
  view.setCurrentIndex(view.IndexOf(view.Nodes().Item(1)));
  const long before = StatusKilobytes("VmRSS");
  // The breakdown's own peak: the peak so far is kept, then the kernel's count starts again
  // from the resident memory now (where it can).
  const long peakBefore = StatusKilobytes("VmHWM");
  ResetPeak();
  timer.restart();
  populater.GraphNode(view.Nodes().Item(1), picture);
  times.graph = Seconds(timer);
  const long graphPeak = StatusKilobytes("VmHWM");
  // The whole process after the pick and the breakdown, before the bare loop below adds its own.
  times.peakKb = std::max(peakBefore, graphPeak);
  std::printf("graphnode rows=%d legend=%d seconds=%.4f rss_kb_before=%ld rss_kb_after=%ld graph_peak_kb=%ld peak_kb=%ld\n",
              list.ListItems().Count(), legend.ListCount(), times.graph, before, StatusKilobytes("VmRSS"), graphPeak,
              times.peakKb);

  // The same rows added to a plain QTreeWidget, with none of the program's logic.
  QStringList texts;
  for (TreeNode* child = view.Nodes().Item(1).Child(); child != nullptr; child = child->Next()) {
    texts.append(child->Text());
  }
  {
    QTreeWidget bare;
    auto* top = new QTreeWidgetItem(&bare, QStringList{view.Nodes().Item(1).Text()});
    timer.restart();
    for (const QString& text : texts) {
      new QTreeWidgetItem(top, QStringList{text});
    }
    times.bare = Seconds(timer);
  }
  std::printf("populate children=%d seconds=%.4f bare_seconds=%.4f ratio=%.2f\n", children, times.populate,
              times.bare, times.populate / times.bare);
  if (!sorts) {
    return times;
  }
  // The list's own sorts, as header clicks run them: by name, then by size.
  auto* rows = static_cast<QtListModel*>(list.model());
  timer.restart();
  rows->sort(0, Qt::AscendingOrder);
  const double byName = Seconds(timer);
  timer.restart();
  rows->sort(1, Qt::DescendingOrder);
  std::printf("sort rows=%d name_seconds=%.3f size_seconds=%.3f\n", rows->rowCount(), byName, Seconds(timer));
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int WideRuns(const QString& key, int runs) {
  std::vector<double> populate;
  std::vector<double> ratio;
  std::vector<double> graph;
  long peakKb = 0;
  for (int run = 0; run < runs; ++run) {
    const WideTimes times = Wide(key, run == 0);
    populate.push_back(times.populate);
    ratio.push_back(times.populate / times.bare);
    graph.push_back(times.graph);
    if (run == 0) {
      peakKb = times.peakKb;  // the peak only grows: the first run's is the one a user meets
    }
  }
  std::printf("median of %d: populate_seconds=%.4f ratio=%.2f graphnode_seconds=%.4f\n", runs, Median(populate),
              Median(ratio), Median(graph));
  // Each goal as the measure over its limit: at most 1.00 where the goal holds.
  const double peakMb = static_cast<double>(peakKb) / 1024;
  std::printf("goals (measure / limit, <= 1.00 holds): populate/bare %.2f / %.2f = %.2f; graphnode %.4f s / %.2f s = %.2f; "
              "peak %.1f MB / %.0f MB = %.2f\n",
              Median(ratio), kGoalRatio, Median(ratio) / kGoalRatio, Median(graph), kGoalGraphSeconds,
              Median(graph) / kGoalGraphSeconds, peakMb, kGoalPeakMb, peakMb / kGoalPeakMb);
  return 0;
}

int NewFolders(int count, const char* dir) {
  const QByteArray base = QFile::encodeName(QFileInfo(QFile::decodeName(dir)).absoluteFilePath());
  if (::mkdir(base.constData(), 0755) != 0 || ::mkdir((base + "/p").constData(), 0755) != 0 ||
      ::mkdir((base + "/p/old").constData(), 0755) != 0) {
    std::perror(dir);
    return 1;
  }
  const QString key = KeyOf(dir);
  QtTreeView view;
  cNodePopulater populater(PosixDirectoryLister::Shared(), PosixScanPolicy::Shared());
  populater.SetoTreeView(&view);
  populater.SetRoot(key);
  populater.PopulateNode(key);
  for (int i = 0; i < count; ++i) {
    ::mkdir((base + "/p/new" + QByteArray::number(i)).constData(), 0755);
  }
  QElapsedTimer timer;
  timer.start();
  populater.ExpandNode(view.Nodes().Item(key + QStringLiteral("p/")));
  std::printf("new_folders=%d children=%d seconds=%.3f\n", count,
              view.Nodes().Item(key + QStringLiteral("p/")).Children(), Seconds(timer));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--make-wide") == 0) {
    return MakeWide(std::atoi(argv[2]), argv[3]);
  }
  if (argc == 4 && std::strcmp(argv[1], "--new-folders") == 0) {
    return NewFolders(std::atoi(argv[2]), argv[3]);
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--wide") == 0) {
    return WideRuns(KeyOf(argv[2]), argc == 4 ? std::max(1, std::atoi(argv[3])) : 1);
  }
  if (argc == 2) {
    return ScanAndFirstLevel(KeyOf(argv[1]));
  }
  std::fprintf(stderr, "usage: tree_bench DIR | --wide DIR [RUNS] | --make-wide N DIR | --new-folders N DIR\n");
  return 2;
}
