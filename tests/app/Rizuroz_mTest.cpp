#include <QDir>
#include <QHeaderView>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "PosixDirectoryLister.h"

#include "WindowFixture.h"
#include "WindowLayout.h"

namespace {

using MainWindow = WindowFixture;

TEST_F(MainWindow, ControlsSitWhereTheTableSaysInTabOrder) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Rizuroz"));
  EXPECT_EQ(window->size(), WindowLayout::kClient);
  // It opens at the design's size and can be resized and maximised.
  EXPECT_EQ(window->minimumSize(), WindowLayout::kMinimum);
  EXPECT_GT(window->maximumSize().width(), 10000);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

  // Every control of the layout table is there, where the table puts it.
  for (const WindowLayout::Place& place : WindowLayout::kPlaces) {
    const auto* control = window->findChild<QWidget*>(QLatin1String(place.name), Qt::FindDirectChildrenOnly);
    ASSERT_NE(control, nullptr) << place.name;
    EXPECT_EQ(control->geometry(), place.rect) << place.name;
    EXPECT_TRUE(QRect(QPoint(0, 0), WindowLayout::kClient).contains(place.rect)) << place.name;
  }
  EXPECT_EQ(window->lbl_URL->pos(), WindowLayout::kAddressAt);

  // Created in the window's control order; the four-column list lies over the legend.
  QStringList order;
  for (QObject* child : window->children()) {
    if (child->isWidgetType() && !child->objectName().isEmpty()) {
      order.append(child->objectName());
    }
  }
  EXPECT_EQ(order, (QStringList{"Cmd_Folder", "trvFolders", "picGraph", "List2", "Cmd_Exit", "lbl_URL", "lbl9",
                                "lbl_Folder", "lvwFolders"}));

  // The window starts with the folder button focused; Tab visits only what can be seen,
  // in the tab indices' order, and comes round again.
  EXPECT_EQ(QApplication::focusWidget(), window->Cmd_Folder);
  QStringList tabs;
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    tabs.append(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(tabs, (QStringList{"Cmd_Exit", "trvFolders", "picGraph", "lvwFolders", "Cmd_Folder", "Cmd_Exit"}));

  const QString headers[] = {"名前", "ｻｲｽﾞ", "%　/ ｻﾌﾞﾌｫﾙﾀﾞ", "% / ﾌｫﾙﾀﾞ"};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(window->lvwFolders->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    EXPECT_EQ(window->lvwFolders->header()->sectionSize(column), 96);
  }
  EXPECT_EQ(window->lbl_URL->text(), QStringLiteral(RIZUROZ_HOMEPAGE));
  EXPECT_EQ(window->lbl_URL->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(window->lbl_URL->font().underline());
}

// The chart and the list show the keyboard focus: a dotted frame along the top edge, in
// the light colour on the chart's black and the highlight colour on the list's white.
TEST_F(MainWindow, ChartAndListDrawAFocusMark) {
  tree.File("f", 10);
  const auto marked = [](QWidget* widget, QColor mark) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
      count += image.pixelColor(x, 0) == mark ? 1 : 0;
    }
    return count > image.width() / 4;
  };
  const QColor highlight = window->lvwFolders->palette().color(QPalette::Highlight);
  for (int round = 0; round < 2; ++round) {
    window->picGraph->setFocus();
    EXPECT_TRUE(marked(window->picGraph, Qt::white));
    EXPECT_FALSE(marked(window->lvwFolders->viewport(), highlight));
    window->lvwFolders->setFocus();
    EXPECT_FALSE(marked(window->picGraph, Qt::white));
    EXPECT_TRUE(marked(window->lvwFolders->viewport(), highlight));
    ChooseFolder(tree.RootKey());  // with rows the second time
  }
}

TEST_F(MainWindow, FolderChoiceBuildsTheTreeAndCancelKeepsEverything) {
  tree.Folder("Music");
  tree.Folder("Music/Rock");
  tree.File("Music/Rock/a", 1536);
  tree.Folder("docs");
  tree.File("docs/b", 100);
  const QString root = tree.RootKey();
  ChooseFolder(root);

  EXPECT_EQ(lastTitle, QStringLiteral("Select a folder."));
  // Where the program was started from, never the folder its binary lies in.
  EXPECT_EQ(lastStart, QDir::currentPath());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(window->lbl_Folder->text(), Iso(root));
  ASSERT_EQ(window->trvFolders->model()->rowCount(), 1);
  const ShownNode top = TopNode(*window->trvFolders);
  EXPECT_EQ(top->text(0),
            Iso(FileName::ForDisplay(root.split('/', Qt::SkipEmptyParts).last())) + InUserLocale(" [1.6 kb]"));
  EXPECT_FALSE(top->isExpanded());
  EXPECT_EQ(ChildTexts(root),
            (QStringList{Iso("docs") + InUserLocale(" [100 bytes]"), Iso("Music") + InUserLocale(" [1.5 kb]")}));
  EXPECT_EQ(ChildTexts(root + "Music/"), QStringList{"FILLER"});

  // The user opens Music twice: its level is added once.
  for (int round = 0; round < 2; ++round) {
    window->trvFolders->expand(ItemOf(root + "Music/"));
    window->trvFolders->collapse(ItemOf(root + "Music/"));
  }
  EXPECT_EQ(ChildTexts(root + "Music/"), QStringList{Iso("Rock") + InUserLocale(" [1.5 kb]")});

  ClickNode(root);
  const QStringList rows = Rows();
  const QImage chart = window->picGraph->Image();
  cNodePopulater* populater = window->oNodePopulater();

  nextChoice.clear();
  ClickButton(window->Cmd_Folder);
  EXPECT_EQ(window->oNodePopulater(), populater);
  EXPECT_EQ(window->lbl_Folder->text(), Iso(root));
  EXPECT_EQ(ChildTexts(root + "Music/"), QStringList{Iso("Rock") + InUserLocale(" [1.5 kb]")});
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(window->picGraph->Image(), chart);

  // A second folder: a new tree whose root is selected and broken down, as a click on it
  // does; nothing of the first folder's breakdown stays.
  ChooseFolder(root + "Music/");
  EXPECT_NE(window->oNodePopulater(), populater);
  EXPECT_EQ(TopNode(*window->trvFolders)->text(0), Iso("Music") + InUserLocale(" [1.5 kb]"));
  EXPECT_EQ(window->trvFolders->model()->rowCount(), 1);
  ASSERT_NE(window->trvFolders->SelectedItem(), nullptr);
  EXPECT_EQ(window->trvFolders->SelectedItem()->Key(), root + "Music/");
  EXPECT_FALSE(TopNode(*window->trvFolders)->isExpanded());
  EXPECT_EQ(Rows(), QStringList{Iso("Rock") + InUserLocale("|1.5 kb|100.00%|100.00%")});
  EXPECT_NE(window->picGraph->Image(), chart);
}

TEST_F(MainWindow, ExitButtonHidesTheWindowThenEndsTheProgram) {
  ChooseFolder(tree.RootKey());
  ASSERT_NE(window->oNodePopulater(), nullptr);
  bool hiddenAtTheEnd = false;
  window->SetEndProgram([&] {
    ++programEnds;
    hiddenAtTheEnd = !window->isVisible();
  });
  ClickButton(window->Cmd_Exit);
  EXPECT_EQ(programEnds, 1);
  EXPECT_TRUE(hiddenAtTheEnd);
  EXPECT_EQ(window->oNodePopulater(), nullptr) << "the window let go of its populater";
}

// The real end: the process ends inside the handler, with status 0, without returning to
// an event loop or unwinding the window.
TEST_F(MainWindow, ExitEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  tree.Folder("a");
  tree.File("a/f", 10);
  ChooseFolder(tree.RootKey());
  window->SetEndProgram({});
  // The child runs the test again with a tree of its own, which its end leaves behind unless
  // it goes first; the scan's records are all the exit needs.
  EXPECT_EXIT(
      {
        QDir(QFile::decodeName(tree.Root())).removeRecursively();
        window->Cmd_Exit_Click();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

enum class Request { Close, Exit, Escape };

// The real lister; opening a folder named "late" (one made after the scan) posts a request
// to the window (to close, to exit, or Escape) once and holds the measurement until the
// window has taken it, as a user's request arrives while a slow folder is measured.
class RequestingLister : public PosixDirectoryLister {
 public:
  RequestingLister(Rizuroz_m& window, Request request) : window_(window), request_(request) {}
  std::atomic<bool> requestTaken{false};
  bool busyCursor = false;
  bool populaterPresent = false;

  int Open(int parent, const char* name) override {
    const QByteArray path(name);
    if (!posted_ && (path == "late" || path.endsWith("/late") || path.endsWith("/late/"))) {
      posted_ = true;
      QMetaObject::invokeMethod(
          &window_,
          [this] {
            busyCursor = QApplication::overrideCursor() != nullptr &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            populaterPresent = window_.oNodePopulater() != nullptr;
            requestTaken = true;
            switch (request_) {
              case Request::Exit:
                window_.Cmd_Exit_Click();
                break;
              case Request::Close:
                window_.close();
                break;
              case Request::Escape:
                QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                       : window_.trvFolders,
                                Qt::Key_Escape);
                break;
            }
          },
          Qt::QueuedConnection);
      // Off the window's thread the measurement waits here, so the request can only arrive
      // while it runs; a bound keeps a change in threading from hanging the test.
      if (QThread::currentThread() != window_.thread()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!requestTaken.load() && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      } else {
        // On the window's thread the folder is slow to open: longer than the interval at
        // which a measurement shows its progress, and with it lets pending events through.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
    }
    return PosixDirectoryLister::Open(parent, name);
  }

 private:
  Rizuroz_m& window_;
  Request request_;
  std::atomic<bool> posted_{false};
};

using MainWindowLaterMeasurement = WindowFixture;

// A close, an exit or Escape while a folder made after the scan is measured (by expanding
// or by clicking its parent) stops the measurement: the node stays closed with its
// placeholder and the breakdown stays; a close or an exit then ends the program. Nothing
// is used after it is freed (run under AddressSanitizer).
TEST_F(MainWindowLaterMeasurement, RequestsStopTheMeasurement) {
  const struct {
    const char* name;
    bool click;
    Request request;
  } cases[] = {{"close while expanding", false, Request::Close},
               {"close while clicking", true, Request::Close},
               {"exit while expanding", false, Request::Exit},
               {"escape while expanding", false, Request::Escape},
               {"escape while clicking", true, Request::Escape}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree fresh;
    fresh.Folder("a");
    fresh.Folder("a/old");
    fresh.File("a/old/f", 10);
    RequestingLister lister(*window, c.request);
    window->SetDirectoryLister(&lister);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString root = fresh.RootKey();
    ChooseFolder(root);
    ClickNode(root);
    const QStringList rows = Rows();
    fresh.Folder("a/late");
    fresh.File("a/late/g", 2048);
    const int endsBefore = programEnds;
    cNodePopulater* populater = window->oNodePopulater();

    if (c.click) {
      ClickNode(root + "a/");
    } else {
      window->trvFolders->expand(ItemOf(root + "a/"));
      WaitIdle();
    }
    const bool ends = c.request != Request::Escape;
    EXPECT_TRUE(lister.requestTaken.load()) << "the request arrived during the measurement";
    EXPECT_TRUE(lister.busyCursor);
    EXPECT_TRUE(lister.populaterPresent);
    EXPECT_EQ(window->isVisible(), !ends);
    EXPECT_EQ(window->oNodePopulater(), ends ? nullptr : populater);
    EXPECT_EQ(programEnds, endsBefore + (ends ? 1 : 0));
    EXPECT_EQ(ChildTexts(root + "a/"), QStringList{"FILLER"});
    EXPECT_FALSE(ItemOf(root + "a/")->isExpanded());
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(window->lbl_Folder->text(), Iso(root)) << "the label names the folder again";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (!ends) {
      // The next expansion measures again, to its end.
      window->trvFolders->expand(ItemOf(root + "a/"));
      WaitIdle();
      EXPECT_EQ(ChildTexts(root + "a/"),
                (QStringList{Iso("late") + InUserLocale(" [2.0 kb]"), Iso("old") + InUserLocale(" [10 bytes]")}));
    }
    window->SetDirectoryLister(nullptr);
  }
}

}  // namespace
