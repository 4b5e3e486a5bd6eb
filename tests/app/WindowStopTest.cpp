#include <QKeyEvent>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "PosixDirectoryLister.h"
#include "WindowFixture.h"

namespace {

// The real lister; reading a folder named "slow" first runs `action` on the window's thread
// (a key press, a close), as a user's request arrives while a slow folder is read. Off the
// window's thread the read then waits until the scan is asked to stop (or, with `waitForStop`
// false, until the action has run), so the request can only arrive during the scan; a bound
// keeps a fault from hanging the test. On the window's thread (a later measurement) the
// folder is slow instead: longer than the interval at which progress lets events through.
class SlowFolderLister : public PosixDirectoryLister {
 public:
  std::function<void()> action;
  bool waitForStop = true;
  std::atomic<bool> actionRan{false};
  std::atomic<int> reads{0};

  // Before each scan.
  void Reset() {
    reads = 0;
    actionRan = false;
  }

  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    if (IsSlow(folder) && reads.fetch_add(1) == 0) {
      // Dropped with the lister, should it still wait.
      QMetaObject::invokeMethod(
          &context_,
          [this] {
            if (action) {
              action();
            }
            actionRan = true;
          },
          Qt::QueuedConnection);
      if (QThread::currentThread() != qApp->thread()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(waitForStop ? stop != nullptr && stop->load() : actionRan.load()) &&
               std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
    }
    return PosixDirectoryLister::Read(folder, out, detail, stop);
  }

 private:
  QObject context_;  // made on the window's thread
  static bool IsSlow(int folder) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    return length > 5 && std::memcmp(path + length - 5, "/slow", 5) == 0;
  }
};

// Everything the window shows that a stop must keep.
struct Shown {
  QStringList nodes;  // key|text|expanded, in tree order
  QString current;
  QStringList rows;
  QStringList legend;
  QImage chart;
  QString label;
  cNodePopulater* populater;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* os) {
  *os << shown.nodes.join("; ").toStdString() << " / " << shown.rows.join("; ").toStdString() << " / "
      << shown.label.toStdString();
}

class WindowStop : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    window->SetDirectoryLister(&lister);
    // The folder picked second: large enough to be read on several threads, with the slow
    // folder among others.
    for (const char* name : {"x", "y", "z"}) {
      next.Folder(name);
      next.File(QByteArray(name) + "/f", 10);
    }
    next.Folder("slow");
    next.Folder("slow/inner");
    next.File("slow/inner/g", 4096);
  }
  void TearDown() override {
    window->SetDirectoryLister(nullptr);
    WindowFixture::TearDown();
  }

  // The folder shown first, its root clicked and Music opened: a tree, a list and a chart.
  void ShowFirstFolder() {
    tree.Folder("Music");
    tree.Folder("Music/Rock");
    tree.File("Music/Rock/a", 1536);
    tree.File("Music/b", 500);
    tree.Folder("docs");
    tree.Folder("docs/old");
    tree.File("docs/b", 100);
    tree.File("docs/old/c", 50);
    ChooseFolder(tree.RootKey());
    ClickNode(tree.RootKey());
    window->trvFolders->expand(ItemOf(tree.RootKey()));
    window->trvFolders->expand(ItemOf(tree.RootKey() + "Music/"));
    ASSERT_EQ(Rows().size(), 2);
  }

  Shown Now() {
    Shown shown;
    QtTreeView* view = window->trvFolders;
    // Every node in the order the view lists them, open or not.
    std::vector<QModelIndex> pending;
    for (int row = view->model()->rowCount() - 1; row >= 0; --row) {
      pending.push_back(view->model()->index(row, 0));
    }
    while (!pending.empty()) {
      const QModelIndex at = pending.back();
      pending.pop_back();
      shown.nodes.append(view->NodeAt(at)->Key() + '|' + at.data().toString() + '|' +
                         (view->isExpanded(at) ? "open" : "closed"));
      for (int row = view->model()->rowCount(at) - 1; row >= 0; --row) {
        pending.push_back(view->model()->index(row, 0, at));
      }
    }
    shown.current = view->currentIndex().data().toString();
    shown.rows = Rows();
    for (int i = 0; i < window->List2->ListCount(); ++i) {
      shown.legend.append(window->List2->List(i));
    }
    shown.chart = window->picGraph->Image();
    shown.label = window->lbl_Folder->text();
    shown.populater = window->oNodePopulater();
    return shown;
  }

  static void PressEscape(QWidget* widget) {
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Escape);
  }

  SlowFolderLister lister;
  TempTree next;
};

// Escape during a scan, whichever widget has the focus, or pressed as the picker closes,
// stops it: the tree, the list, the chart, the legend and the label stay as they were, and
// the old populater goes on serving the tree.
TEST_F(WindowStop, EscapeDuringTheScanKeepsEverythingAsItWas) {
  // Before any folder was shown: nothing appears.
  lister.action = [this] { PressEscape(window->trvFolders); };
  const Shown empty = Now();
  ChooseFolder(next.RootKey());
  EXPECT_EQ(lister.reads.load(), 1);
  EXPECT_EQ(Now(), empty);
  EXPECT_EQ(window->lbl_Folder->text(), QString());

  ShowFirstFolder();
  const Shown before = Now();
  const struct {
    const char* name;
    std::function<void()> escape;
    bool asThePickerCloses;
  } cases[] = {
      {"tree", [this] { PressEscape(window->trvFolders); }, false},
      {"list", [this] { PressEscape(window->lvwFolders); }, false},
      {"chart", [this] { PressEscape(window->picGraph); }, false},
      {"exit button", [this] { PressEscape(window->Cmd_Exit); }, false},
      {"the window, no focus widget",
       [this] {
         if (QWidget* focus = QApplication::focusWidget()) {
           focus->clearFocus();
         }
         QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
       },
       false},
      {"as the picker closes",
       [this] {
         QCoreApplication::postEvent(window->trvFolders,
                                     new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lister.Reset();
    lister.action = c.asThePickerCloses ? std::function<void()>() : c.escape;
    whilePicking = c.asThePickerCloses ? c.escape : std::function<void()>();
    ChooseFolder(next.RootKey());
    EXPECT_EQ(lister.reads.load(), c.asThePickerCloses ? 0 : 1);
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->isVisible());
  }
  whilePicking = {};
  EXPECT_EQ(programEnds, 0);

  // The old populater still serves the tree: docs opens, and a click breaks it down.
  window->trvFolders->expand(ItemOf(tree.RootKey() + "docs/"));
  EXPECT_EQ(ChildTexts(tree.RootKey() + "docs/"), QStringList{Iso("old") + InUserLocale(" [50 bytes]")});
  ClickNode(tree.RootKey() + "docs/");
  EXPECT_EQ(Rows(), (QStringList{Iso("old") + InUserLocale("|50 bytes|33.33%|02.29%"),
                                 QStringLiteral("ファイル") + InUserLocale("|100 bytes|66.67%|04.57%")}));

  // Without a stop the same folder replaces the tree.
  lister.Reset();
  lister.action = {};
  lister.waitForStop = false;
  ChooseFolder(next.RootKey());
  ASSERT_EQ(window->trvFolders->model()->rowCount(), 1);
  EXPECT_EQ(TopNode(*window->trvFolders)->childCount(), 4);
  EXPECT_NE(window->oNodePopulater(), before.populater);
  EXPECT_EQ(window->lbl_Folder->text(), Iso(FileName::ForDisplay(next.RootKey())));
}

// A click on the exit button during the scan stops it and ends the program, as a request
// to close does; a press elsewhere released over the button is no click.
TEST_F(WindowStop, ExitClickDuringTheScanEndsTheProgram) {
  ShowFirstFolder();
  lister.waitForStop = false;
  lister.action = [this] {
    QTest::mousePress(window->lbl_Folder, Qt::LeftButton);
    QTest::mouseRelease(window->Cmd_Exit, Qt::LeftButton, Qt::NoModifier, window->Cmd_Exit->rect().center());
  };
  ChooseFolder(next.RootKey());
  EXPECT_TRUE(lister.actionRan.load());
  EXPECT_EQ(programEnds, 0);
  EXPECT_TRUE(window->isVisible());

  lister.Reset();
  lister.waitForStop = true;
  lister.action = [this] { ClickButton(window->Cmd_Exit); };
  ChooseFolder(next.RootKey());
  EXPECT_TRUE(lister.actionRan.load());
  EXPECT_EQ(programEnds, 1);
  EXPECT_FALSE(window->isVisible());
}

// Other input during the scan is dropped: neither the folder button nor a key in the tree
// acts, then or afterwards.
TEST_F(WindowStop, OtherInputIsDroppedDuringTheScan) {
  ShowFirstFolder();
  int picks = 0;
  whilePicking = [&] { ++picks; };
  lister.waitForStop = false;
  QtTreeView* view = window->trvFolders;
  const QPoint docs = view->visualRect(ItemOf(tree.RootKey() + "docs/")).center();
  lister.action = [this, view, docs] {
    ClickButton(window->Cmd_Folder);
    window->trvFolders->setFocus();
    QTest::keyClick(window->trvFolders, Qt::Key_Down);
    QTest::keyClick(window->trvFolders, Qt::Key_Space);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, docs);
  };
  const QStringList rows = Rows();
  ChooseFolder(next.RootKey());
  // Long enough for a key selection's pause to end, had the keys got through.
  QTest::qWait(300);
  EXPECT_TRUE(lister.actionRan.load());
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(programEnds, 0);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(window->trvFolders->model()->rowCount(), 1);
  EXPECT_EQ(TopNode(*window->trvFolders)->childCount(), 4) << "the scan ran to its end";
  EXPECT_NE(Rows(), rows) << "the new root's breakdown replaced the old";
  ASSERT_NE(window->trvFolders->SelectedItem(), nullptr);
  EXPECT_EQ(window->trvFolders->SelectedItem()->Key(), next.RootKey()) << "no click moved the selection";
}

// A request to close (the close box, Alt+F4, the window manager) during the scan stops it
// and ends the program; also when it arrives as the picker closes, before the scan begins.
TEST_F(WindowStop, CloseDuringTheScanStopsItAndEndsTheProgram) {
  ShowFirstFolder();
  for (const bool asThePickerCloses : {false, true}) {
    SCOPED_TRACE(asThePickerCloses ? "as the picker closes" : "during the scan");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ChooseFolder(tree.RootKey());
    const QString shownRoot = TopNode(*window->trvFolders)->text(0);
    const int endsBefore = programEnds;
    lister.Reset();
    const auto close = [this] { window->close(); };
    lister.action = asThePickerCloses ? std::function<void()>() : close;
    whilePicking = [&] {
      if (asThePickerCloses) {
        QMetaObject::invokeMethod(window.get(), close, Qt::QueuedConnection);
      }
    };
    ChooseFolder(next.RootKey());
    EXPECT_EQ(lister.reads.load(), asThePickerCloses ? 0 : 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(programEnds, endsBefore + 1);
    EXPECT_EQ(window->oNodePopulater(), nullptr) << "let go of as the program ends";
    ASSERT_EQ(window->trvFolders->model()->rowCount(), 1);
    EXPECT_EQ(TopNode(*window->trvFolders)->text(0), shownRoot) << "the scan was stopped";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    whilePicking = {};
  }
}

// The slow folder's request runs while the window shows the progress, so it reads the line.
TEST_F(WindowStop, ProgressSaysHowToStop) {
  QString during;
  lister.waitForStop = false;
  lister.action = [&] { during = window->lbl_Folder->text(); };
  ChooseFolder(next.RootKey());
  const QString start = Iso(FileName::ForDisplay(next.RootKey())) + QStringLiteral(" — ");
  ASSERT_TRUE(during.startsWith(start)) << during.toStdString();
  const QRegularExpression counts(QStringLiteral("^\\d\\S* folders, \\d\\S* mb \\(Esc: stop\\)$"));
  EXPECT_TRUE(counts.match(during.mid(start.size())).hasMatch()) << during.toStdString();
  EXPECT_EQ(window->lbl_Folder->text(), Iso(FileName::ForDisplay(next.RootKey()))) << "the folder alone afterwards";
}

}  // namespace
