#include <QDir>
#include <QRegularExpression>

#include <iterator>

#include "QtListModel.h"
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
// A folder of 0 bytes at the scan that gains a folder afterwards: the measured bytes are
// its own and the root's from then on, so the new folder holds all of both.
TEST_F(FolderBreakdown, ANewFolderInAnEmptyOneHoldsAllOfIt) {
  tree.Folder("a");
  tree.Folder("a/b");
  ChooseFolder(tree.RootKey());
  tree.Folder("a/new");
  tree.File("a/new/f", 100);
  ClickNode(tree.RootKey() + "a/");
  EXPECT_EQ(Rows(), QStringList{Iso("new") + InUserLocale("|100 bytes|100.00%|100.00%")});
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

// Control characters in a name are shown as visible symbols wherever the name is shown, so
// a newline cannot split a row in two; keys keep the name as it is on the disk.
TEST_F(FolderBreakdown, ControlCharactersAreShownWhereverANameIs) {
  const struct {
    QByteArray bytes;
    QString shown;  // C0 controls and DEL as the U+2400 block writes them, C1 as \xNN
    const char* why;
  } cases[] = {
      {"new\nline", QString::fromUtf16(u"new\u240Aline"), "a newline would split the row"},
      {"tab\there", QString::fromUtf16(u"tab\u2409here"), "a tab would hide as blank space"},
      {"esc\x1b[31m", QString::fromUtf16(u"esc\u241B[31m"), "an escape sequence"},
      {"del\x7f", QString::fromUtf16(u"del\u2421"), "DEL"},
      {"nel\xc2\x85", QStringLiteral("nel\\x85"), "U+0085, a C1 line break"},
      {"rtl\xe2\x80\xae", QString::fromUtf16(u"rtl\u202E"), "a right-to-left override is isolated, not escaped"},
      {"bad\xff\xfe", QString::fromUtf16(u"bad\uFFFD\uFFFD"), "bytes that are not UTF-8"},
  };
  tree.Folder("r\nx");
  const QString root = tree.RootKey() + FileName::FromBytes("r\nx/");
  int size = 400;
  for (const auto& c : cases) {
    tree.Folder("r\nx/" + c.bytes);
    tree.File("r\nx/" + c.bytes + "/f", size += 100);  // every slice over 3 %: a legend line each
  }
  ChooseFolder(root);
  EXPECT_EQ(window->lbl_Folder->text(), Iso(tree.RootKey() + QString::fromUtf16(u"r\u240Ax/")));
  ClickNode(root);
  ASSERT_EQ(window->lvwFolders->ListItems().Count(), static_cast<int>(std::size(cases)));
  QStringList legend;
  for (int i = 0; i < window->List2->ListCount(); ++i) {
    legend.append(window->List2->List(i));
  }
  auto* model = static_cast<QtListModel*>(window->lvwFolders->model());
  for (const auto& c : cases) {
    const QString key = root + FileName::FromBytes(c.bytes) + "/";
    const QString text = ItemOf(key)->text(0);
    EXPECT_TRUE(text.startsWith(Iso(c.shown) + " [")) << c.why;
    int row = 0;
    while (row < model->rowCount() && model->RowAt(row).Key() != key) {
      ++row;
    }
    ASSERT_LT(row, model->rowCount()) << c.why;  // the row's key is the name as it is
    EXPECT_EQ(model->data(model->index(row, 0)).toString(), Iso(c.shown)) << c.why;
    EXPECT_EQ(model->data(model->index(row, 0), Qt::ToolTipRole).toString().section('\n', 0, 0), Iso(c.shown))
        << c.why;
    EXPECT_EQ(legend.filter(Iso(c.shown) + ":").size(), 1) << c.why;
    bool labelled = false;
    for (const PieMap::Slice& slice : window->picGraph->Map().Slices) {
      labelled = labelled || slice.Text == Iso(c.shown);
    }
    EXPECT_TRUE(labelled) << c.why;
  }
}

// The list sorted by name has the tree's order: one case-blind key for both, whatever
// punctuation or isolate marks the shown text carries. Case twins follow their exact names.
TEST_F(FolderBreakdown, ListByNameHasTheTreesOrder) {
  const QByteArray names[] = {"xml-core", "xml", "Xmlb", "a_b", "a b", "A1", "b.txt", "Zeta", "éclair", "e"};
  int size = 1000;
  for (const QByteArray& name : names) {
    tree.Folder(name);
    tree.File(name + "/f", size += 10);
  }
  ChooseFolder(tree.RootKey());
  ClickNode(tree.RootKey());
  auto* model = static_cast<QtListModel*>(window->lvwFolders->model());
  model->sort(0, Qt::AscendingOrder);
  QStringList listed;
  for (int row = 0; row < model->rowCount(); ++row) {
    listed.append(model->RowAt(row).Text());
  }
  EXPECT_EQ(listed, ChildTexts(tree.RootKey()).replaceInStrings(QRegularExpression(" \\[.*\\]$"), QString()));

  tree.Folder("case");
  tree.Folder("case/XML");
  tree.File("case/XML/f", 10);
  tree.Folder("case/xml");
  tree.File("case/xml/f", 20);
  ChooseFolder(tree.RootKey() + "case/");
  ClickNode(tree.RootKey() + "case/");
  model->sort(0, Qt::DescendingOrder);
  EXPECT_EQ(model->RowAt(0).Text(), Iso("xml"));
  model->sort(0, Qt::AscendingOrder);
  EXPECT_EQ(model->RowAt(0).Text(), Iso("XML"));  // "X" before "x" exactly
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
  window->trvFolders->expand(ItemOf(tree.RootKey()));
  ClickNode(tree.RootKey());
  const QString folder = QStringLiteral(RIZUROZ_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  const QImage shot = window->grab().toImage();
  ASSERT_TRUE(shot.save(folder + "/main-window.png"));
  EXPECT_EQ(Rows().size(), 5);
}

}  // namespace

namespace {

using LaterMeasurement = WindowFixture;

// A folder made after the scan is measured when its parent is opened, and what it holds is
// added to that folder and to every folder above it: the tree, the rows and the slices agree
// and no share passes 100 %.
TEST_F(LaterMeasurement, AFolderMadeAfterTheScanAddsToItsAncestors) {
  tree.Folder("a");
  tree.Folder("a/old");  // so that "a" can be opened
  tree.File("a/own", 1000);
  tree.File("loose", 2000);
  const QString root = tree.RootKey();
  ChooseFolder(root);
  tree.Folder("a/new");
  tree.File("a/new/f", 5000);

  ClickNode(root + "a/");
  EXPECT_EQ(ChildTexts(root), QStringList{Iso("a") + InUserLocale(" [5.9 kb]")});  // 6,000 bytes
  EXPECT_EQ(window->trvFolders->Nodes().Item(root).Text().endsWith(InUserLocale(" [7.8 kb]")), true);  // 8,000
  EXPECT_EQ(window->trvFolders->Nodes().Item(root + "a/").Tag(), QStringLiteral("6000"));
  EXPECT_EQ(Rows(), (QStringList{QString::fromUtf8("ファイル") + InUserLocale("|1000 bytes|16.67%|12.50%"),
                                 Iso("new") + InUserLocale("|4.9 kb|83.33%|62.50%")}));
  double shares = 0;
  for (const PieMap::Slice& slice : window->picGraph->Map().Slices) {
    EXPECT_LE(slice.Share, 1.0);
    shares += slice.Share;
  }
  EXPECT_NEAR(shares, 1.0, 1e-9);
  ClickNode(root);
  EXPECT_EQ(Rows(), (QStringList{QString::fromUtf8("ファイル") + InUserLocale("|2.0 kb|25.00%|25.00%"),
                                 Iso("a") + InUserLocale("|5.9 kb|75.00%|75.00%")}));
}

// A folder gone since the scan takes its bytes off its parent and every folder above it.
TEST_F(LaterMeasurement, AFolderGoneSinceTheScanIsTakenOff) {
  tree.Folder("b");
  tree.Folder("b/gone");
  tree.File("b/gone/f", 3000);
  tree.Folder("b/kept");
  tree.File("b/kept/g", 1000);
  const QString root = tree.RootKey();
  ChooseFolder(root);
  tree.Remove("b/gone/f");
  tree.Remove("b/gone");
  ClickNode(root + "b/");
  EXPECT_EQ(ChildTexts(root + "b/"), QStringList{Iso("kept") + InUserLocale(" [1000 bytes]")});
  EXPECT_EQ(window->trvFolders->Nodes().Item(root + "b/").Tag(), QStringLiteral("1000"));
  EXPECT_EQ(window->trvFolders->Nodes().Item(root).Tag(), QStringLiteral("1000"));
  EXPECT_EQ(Rows(), QStringList{Iso("kept") + InUserLocale("|1000 bytes|100.00%|100.00%")});
}

}  // namespace
