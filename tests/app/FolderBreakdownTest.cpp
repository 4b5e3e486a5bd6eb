#include <QDir>

#include "WindowFixture.h"

namespace {

using FolderBreakdown = WindowFixture;

TEST_F(FolderBreakdown, RowsSortBySizeWithSharesOfFolderAndRoot) {
  tree.Folder("top");
  tree.Folder("top/big");
  tree.File("top/big/x", 300);
  tree.Folder("top/small");
  tree.File("top/small/y", 100);
  tree.Folder("top/empty");
  tree.File("top/loose", 600);
  tree.File("other", 1000);
  const QString root = tree.RootKey();
  ChooseFolder(root);

  // Never expanded: the click loads the children but leaves the node closed.
  ClickNode(root + "top/");
  EXPECT_FALSE(ItemOf(root + "top/")->isExpanded());
  EXPECT_EQ(ChildTexts(root + "top/"),
            (QStringList{Iso("big") + InUserLocale(" [300 bytes]"), Iso("empty") + InUserLocale(" [0 bytes]"),
                         Iso("small") + InUserLocale(" [100 bytes]")}));
  EXPECT_EQ(Rows(), (QStringList{Iso("small") + InUserLocale("|100 bytes|10.00%|05.00%"),
                                 Iso("big") + InUserLocale("|300 bytes|30.00%|15.00%"),
                                 QString::fromUtf8("ファイル") + InUserLocale("|600 bytes|60.00%|30.00%")}));
  EXPECT_EQ(window->lvwFolders->ListItems().Item(3).Key(), root + "top/");
  EXPECT_EQ(window->lvwFolders->ListItems().Item(1).Key(), root + "top/small/");
  EXPECT_EQ(window->List2->ListCount(), 3);
  EXPECT_EQ(window->List2->List(0), Iso("small") + InUserLocale(":10.0%"));

  // At the root, both share columns agree.
  ClickNode(root);
  for (const QString& row : Rows()) {
    const QStringList columns = row.split('|');
    EXPECT_EQ(columns[2], columns[3]) << row.toStdString();
  }
}

TEST_F(FolderBreakdown, EqualSizesAndCaseTwinsEachGetTheirRow) {
  tree.Folder("A");
  tree.File("A/x", 50);
  tree.Folder("B");
  tree.File("B/x", 50);
  tree.Folder("b");
  tree.File("b/x", 20);
  ChooseFolder(tree.RootKey());
  ClickNode(tree.RootKey());
  EXPECT_EQ(Rows(), (QStringList{Iso("b") + InUserLocale("|20 bytes|16.67%|16.67%"),
                                 Iso("B") + InUserLocale("|50 bytes|41.67%|41.67%"),
                                 Iso("A") + InUserLocale("|50 bytes|41.67%|41.67%")}));
}

// The list and the legend are emptied with it: no row of the folder shown before stays.
TEST_F(FolderBreakdown, EmptyFolderPrintsItsKeyAndEmptiesTheList) {
  tree.Folder("full");
  tree.File("full/f", 10);
  tree.Folder("hollow");
  tree.Folder("hollow/inner");
  ChooseFolder(tree.RootKey());
  ClickNode(tree.RootKey() + "full/");
  const QStringList rows = Rows();
  ASSERT_EQ(rows.size(), 1);

  ClickNode(tree.RootKey() + "hollow/");
  EXPECT_EQ(Rows(), QStringList());
  EXPECT_EQ(window->List2->ListCount(), 0);
  const QImage& image = window->picGraph->Image();
  const auto inked = [&](QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixelColor(x, y) != QColor(Qt::black)) {
          return true;
        }
      }
    }
    return false;
  };
  const int line = QFontMetrics(window->font()).height();
  EXPECT_TRUE(inked(QRect(2, 2, 100, line - 2))) << "the key on the first line";
  EXPECT_TRUE(inked(QRect(2, 2 + line, 100, line - 2))) << "the message on the next";
  EXPECT_FALSE(inked(QRect(0, 2 + 3 * line, 329, 329 - 3 * line - 2))) << "nothing else";
}

// A folder measured after the scan below a root and parent of 0 bytes: its shares have no
// denominator and read 00.00%.
TEST_F(FolderBreakdown, ShareOfAnEmptyFolderReadsZero) {
  tree.Folder("a");
  tree.Folder("a/b");
  ChooseFolder(tree.RootKey());
  tree.Folder("a/new");
  tree.File("a/new/f", 100);
  ClickNode(tree.RootKey() + "a/");
  EXPECT_EQ(Rows(), QStringList{Iso("new") + InUserLocale("|100 bytes|00.00%|00.00%")});
}

// A name with a right-to-left override is isolated wherever it is shown, so it can only
// reorder its own letters: the tree, the list, the legend and the folder label.
TEST_F(FolderBreakdown, NamesAreIsolatedWhereverShown) {
  const QString name = QString::fromUtf16(u"ltr\u202E");
  tree.Folder(name.toUtf8());
  tree.File(name.toUtf8() + "/f", 1022);
  tree.Folder("big");
  tree.File("big/f", 2000);
  const QString root = tree.RootKey();
  ChooseFolder(root);
  EXPECT_EQ(window->lbl_Folder->text(), Iso(root));
  EXPECT_EQ(ChildTexts(root),
            (QStringList{Iso("big") + InUserLocale(" [2.0 kb]"), Iso(name) + InUserLocale(" [1022 bytes]")}));
  ClickNode(root);
  // 1022 / 3022 is 33.82 %, 2000 / 3022 is 66.18 %.
  EXPECT_EQ(Rows(), (QStringList{Iso(name) + InUserLocale("|1022 bytes|33.82%|33.82%"),
                                 Iso("big") + InUserLocale("|2.0 kb|66.18%|66.18%")}));
  ASSERT_EQ(window->List2->ListCount(), 2);
  EXPECT_EQ(window->List2->List(0), Iso(name) + InUserLocale(":33.8%"));
  EXPECT_EQ(window->List2->List(1), Iso("big") + InUserLocale(":66.2%"));
}

TEST_F(FolderBreakdown, ScreenshotOfTheWholeWindow) {
  tree.Folder("写真");
  tree.File("写真/a", 5000000);
  tree.Folder("Music");
  tree.File("Music/b", 3000000);
  tree.Folder("docs");
  tree.File("docs/c", 1500000);
  tree.Folder("tiny");
  tree.File("tiny/d", 100000);
  tree.File("loose", 400000);
  ChooseFolder(tree.RootKey());
  window->trvFolders->expandItem(ItemOf(tree.RootKey()));
  ClickNode(tree.RootKey());
  const QString folder = QStringLiteral(RIZUROZ_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  const QImage shot = window->grab().toImage();
  ASSERT_TRUE(shot.save(folder + "/main-window.png"));
  EXPECT_EQ(Rows().size(), 5);
}

}  // namespace
