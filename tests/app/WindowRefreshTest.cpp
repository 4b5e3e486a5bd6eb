#include <QMenu>

#include "FolderActions.h"
#include "ShownText.h"
#include "WindowFixture.h"

namespace {

class NoActions : public FolderActions {
 public:
  void ShowInFileManager(const QByteArray&) override {}
  void CopyPath(const QByteArray&) override {}
};

class WindowRefresh : public WindowFixture {
 protected:
  // root: a (a/keep/deep holding 300, a/gone holding 200, 1000 of its own) and b (2000).
  void SetUp() override {
    WindowFixture::SetUp();
    tree.Folder("a");
    tree.Folder("a/keep");
    tree.Folder("a/keep/deep");
    tree.File("a/keep/deep/f", 300);
    tree.Folder("a/gone");
    tree.File("a/gone/f", 200);
    tree.File("a/own", 1000);
    tree.Folder("b");
    tree.File("b/g", 2000);
    root = tree.RootKey();
    ChooseFolder(root);
    window->trvFolders->expand(ItemOf(root + "a/"));
    window->trvFolders->expand(ItemOf(root + "a/keep/"));
    ClickNode(root + "a/");
  }

  // After the scan: a's own file deleted, a folder with 500 bytes added beside "keep", and
  // "gone" removed.
  void ChangeFolder() {
    tree.Remove("a/own");
    tree.Folder("a/fresh");
    tree.File("a/fresh/h", 500);
    tree.Remove("a/gone/f");
    tree.Remove("a/gone");
  }

  QString Text(const QString& key) { return window->trvFolders->Nodes().Item(key).Text(); }
  bool Open(const QString& key) { return window->trvFolders->isExpanded(ItemOf(key)); }

  // The new sizes, from the changed tree: a holds 300 + 500, the root that and 2000.
  void ExpectNewSizes() {
    const double a = 300 + 500;
    const double all = a + 2000;
    EXPECT_EQ(Text(root + "a/"), Iso("a") + InUserLocale(" [800 bytes]"));
    EXPECT_TRUE(Text(root).endsWith(InUserLocale(" [2.7 kb]"))) << Text(root).toStdString();
    EXPECT_EQ(ChildTexts(root + "a/"),
              (QStringList{Iso("fresh") + InUserLocale(" [500 bytes]"), Iso("keep") + InUserLocale(" [300 bytes]")}))
        << "the gone folder removed, the new one in name order";
    EXPECT_TRUE(Open(root + "a/"));
    EXPECT_TRUE(Open(root + "a/keep/"));
    ASSERT_NE(window->trvFolders->SelectedItem(), nullptr);
    EXPECT_EQ(window->trvFolders->SelectedItem()->Key(), root + "a/");
    const auto share = [](double part, double whole) {
      return QLocale().toString(100.0 * part / whole, 'f', 2) + QLatin1Char('%');
    };
    EXPECT_EQ(Rows(), (QStringList{Iso("keep") + InUserLocale("|300 bytes|") + share(300, a) + '|' + share(300, all),
                                   Iso("fresh") + InUserLocale("|500 bytes|") + share(500, a) + '|' + share(500, all)}));
    for (const PieMap::Slice& slice : window->picGraph->Map().Slices) {
      EXPECT_LE(slice.Share, 1.0);
    }
  }

  QString root;
};

// F5 on a folder scans again: its node, the root above it and the breakdown shown take the
// new sizes, and the open nodes and the selection stay.
TEST_F(WindowRefresh, F5TakesTheNewSizesAndKeepsTheTree) {
  ASSERT_EQ(ChildTexts(root + "a/").size(), 2);
  ChangeFolder();
  window->trvFolders->setFocus();
  QTest::keyClick(window->trvFolders, Qt::Key_F5);
  EXPECT_TRUE(window->Busy()) << "the scan runs off the window's thread";
  WaitIdle();
  ExpectNewSizes();
  EXPECT_EQ(window->lbl_Folder->text(), Iso(FileName::ForDisplay(root)));
}

// "再読み込み" in a folder's menu does the same; on a folder that is gone, the nearest folder
// above it that is still there is selected and broken down.
TEST_F(WindowRefresh, TheMenuScansAgainAndAGoneFolderGoesToItsParent) {
  window->SetFolderActions(std::make_unique<NoActions>());
  ChangeFolder();
  window->ShowFolderMenu(root + "a/", window->mapToGlobal(QPoint(50, 50)));
  auto* menu = window->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QAction* refresh = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("再読み込み")) {
      refresh = action;
    }
  }
  ASSERT_NE(refresh, nullptr);
  refresh->trigger();
  menu->close();
  WaitIdle();
  ExpectNewSizes();

  // The folder shown goes away: its parent takes its place.
  ClickNode(root + "a/keep/");
  tree.Remove("a/keep/deep/f");
  tree.Remove("a/keep/deep");
  tree.Remove("a/keep");
  // The menu had the keyboard: the window takes it back.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->trvFolders->setFocus();
  QTest::keyClick(window->trvFolders, Qt::Key_F5);
  EXPECT_TRUE(window->Busy());
  WaitIdle();
  EXPECT_EQ(ChildTexts(root + "a/"), QStringList{Iso("fresh") + InUserLocale(" [500 bytes]")});
  ASSERT_NE(window->trvFolders->SelectedItem(), nullptr);
  EXPECT_EQ(window->trvFolders->SelectedItem()->Key(), root + "a/");
  EXPECT_EQ(Rows(), QStringList{Iso("fresh") + InUserLocale("|500 bytes|100.00%|20.00%")});
}

// Escape during a refresh leaves everything as it was.
TEST_F(WindowRefresh, EscapeKeepsEverything) {
  const QStringList rows = Rows();
  const QString text = Text(root + "a/");
  ChangeFolder();
  QTest::keyClick(window->trvFolders, Qt::Key_F5);
  ASSERT_TRUE(window->Busy());
  QTest::keyClick(window->trvFolders, Qt::Key_Escape);
  WaitIdle();
  EXPECT_EQ(Text(root + "a/"), text);
  EXPECT_EQ(Rows(), rows);
  EXPECT_TRUE(Open(root + "a/keep/"));
}

}  // namespace
