#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QToolTip>

#include <cmath>
#include <utility>
#include <vector>

#include "FolderActions.h"
#include "ShownText.h"
#include "WindowFixture.h"

namespace {

constexpr double kFullTurn = 6.28318530717959;

// Stands in for the file manager and the clipboard.
class RecordingActions : public FolderActions {
 public:
  explicit RecordingActions(std::vector<QByteArray>* log) : log_(log) {}
  void ShowInFileManager(const QByteArray& path) override { log_->push_back("show " + path); }
  void CopyPath(const QByteArray& path) override { log_->push_back("copy " + path); }

 private:
  std::vector<QByteArray>* log_;
};

class WindowBrowse : public WindowFixture {
 protected:
  // root: a 100, b 300 (b/x 100 and 200 of its own), c 600.
  void MakeTree() {
    tree.Folder("a");
    tree.File("a/f", 100);
    tree.Folder("b");
    tree.Folder("b/x");
    tree.File("b/x/f", 100);
    tree.File("b/own", 200);
    tree.Folder("c");
    tree.File("c/f", 600);
    ChooseFolder(tree.RootKey());
  }

  QStringList Names() {
    QStringList names;
    for (const QString& row : Rows()) {
      // Folder names are shown isolated; "ファイル" is the program's own text.
      QString name = row.section('|', 0, 0);
      if (name.startsWith(QChar(u'\u2068')) && name.endsWith(QChar(u'\u2069'))) {
        name = name.mid(1, name.size() - 2);
      }
      names << name;
    }
    return names;
  }

  // A point halfway out along the middle of the slice from `before` to `before + share` of
  // the turn, as the chart lays its slices out from the +x axis, clockwise on screen.
  QPoint InsideSlice(double before, double share) {
    const double start = before * kFullTurn - 0.01;
    const double end = (before + share) * kFullTurn;
    const double middle = (start + end) / 2;
    const double cx = std::trunc(window->picGraph->width() / 2.0);
    const double cy = std::trunc(window->picGraph->height() / 2.0);
    return QPoint(static_cast<int>(std::lround(cx + 0.35 * cx * std::cos(middle))),
                  static_cast<int>(std::lround(cy + 0.35 * cy * std::sin(middle))));
  }

  QString TipAt(QWidget* widget, QPoint at) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

  QString Selected() {
    TreeNode* node = window->trvFolders->SelectedItem();
    return node != nullptr ? node->Key() : QString();
  }

  // The folder menu now open: triggers its action named `text`, which closes it.
  static bool Trigger(const QString& text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      return false;
    }
    for (QAction* action : menu->actions()) {
      if (action->text() == text) {
        action->trigger();
        menu->close();
        return true;
      }
    }
    return false;
  }
};

TEST_F(WindowBrowse, KeysShowTheSelectedFolderOnceTheSelectionRests) {
  MakeTree();
  const QString root = tree.RootKey();
  ClickNode(root);
  ASSERT_EQ(Names(), (QStringList{"a", "b", "c"}));
  QtTreeView* trv = window->trvFolders;
  QSignalSpy keySelects(trv, &QtTreeView::KeySelect);
  trv->setFocus();
  QTest::keyClick(trv, Qt::Key_Right);  // opens the root: a, b, c below it
  QTest::keyClick(trv, Qt::Key_Down);
  QTest::keyClick(trv, Qt::Key_Down);
  EXPECT_EQ(Names(), (QStringList{"a", "b", "c"})) << "nothing drawn while the keys run";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Names() == QStringList{"x", "ファイル"}; }, 5000)) << Names().join(',').toStdString();
  EXPECT_EQ(Selected(), root + "b/");
  QTest::qWait(3 * QtTreeView::kKeyRestMs);
  EXPECT_EQ(keySelects.count(), 1);
  // The breakdown's shares are those of the selected folder.
  EXPECT_EQ(Rows().first(), Iso("x") + InUserLocale("|100 bytes|33.33%|10.00%"));
}

TEST_F(WindowBrowse, ClickingAFoldersSliceGoesToItsNodeAndFilesGoNowhere) {
  MakeTree();
  const QString root = tree.RootKey();
  ClickNode(root);
  ASSERT_FALSE(ItemOf(root)->isExpanded());
  PictureBox* pic = window->picGraph;
  // a 0.1, b 0.3, c 0.6 of the root, in that order.
  QTest::mouseClick(pic, Qt::LeftButton, Qt::NoModifier, InsideSlice(0.1, 0.3));
  EXPECT_EQ(Selected(), root + "b/");
  EXPECT_TRUE(ItemOf(root)->isExpanded()) << "the path to the folder opens";
  EXPECT_EQ(Names(), (QStringList{"x", "ファイル"}));
  EXPECT_FALSE(window->trvFolders->visualRect(ItemOf(root + "b/")).isEmpty());

  // In b: x is 1/3, its own files 2/3. "ファイル" stays where it is.
  const QStringList before = Rows();
  QTest::mouseClick(pic, Qt::LeftButton, Qt::NoModifier, InsideSlice(1.0 / 3, 2.0 / 3));
  EXPECT_EQ(Selected(), root + "b/");
  EXPECT_EQ(Rows(), before);
  // x holds only files: its slice leads to it, whose breakdown is one "ファイル" slice.
  QTest::mouseClick(pic, Qt::LeftButton, Qt::NoModifier, InsideSlice(0, 1.0 / 3));
  EXPECT_EQ(Selected(), root + "b/x/");
  EXPECT_EQ(Names(), QStringList{"ファイル"});
}

// Enter or a double-click on a folder's row goes into it as a click on its slice does;
// Backspace and Alt+Left go back to the parent, and stop at the root.
TEST_F(WindowBrowse, ListRowsGoIntoFoldersAndBackspaceGoesBack) {
  MakeTree();
  const QString root = tree.RootKey();
  ASSERT_EQ(Names(), (QStringList{"a", "b", "c"})) << "the pick shows the root";
  QtListView* list = window->lvwFolders;
  const auto rowOf = [&](const QString& name) { return list->model()->index(Names().indexOf(name), 0); };
  list->setFocus();
  list->setCurrentIndex(rowOf("b"));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Selected(), root + "b/");
  EXPECT_TRUE(ItemOf(root)->isExpanded()) << "the path to the folder opens";
  EXPECT_EQ(Names(), (QStringList{"x", "ファイル"}));

  // The loose files' row is the folder shown: it goes nowhere.
  list->setCurrentIndex(rowOf("ファイル"));
  QTest::keyClick(list, Qt::Key_Enter);
  EXPECT_EQ(Selected(), root + "b/");

  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(rowOf("x")).center());
  EXPECT_EQ(Selected(), root + "b/x/");
  EXPECT_EQ(Names(), QStringList{"ファイル"});

  const struct {
    QWidget* focus;
    QKeyCombination key;
    QString selected;
  } backs[] = {
      {list, Qt::Key_Backspace, root + "b/"},
      {window->trvFolders, Qt::ALT | Qt::Key_Left, root},
      {window->picGraph, Qt::Key_Backspace, root},  // the root has no parent here
  };
  for (const auto& back : backs) {
    back.focus->setFocus();
    QTest::keyClick(back.focus, back.key.key(), back.key.keyboardModifiers());
    EXPECT_EQ(Selected(), back.selected);
  }
  EXPECT_EQ(Names(), (QStringList{"a", "b", "c"}));
}

TEST_F(WindowBrowse, SlicesTellTheirSizeAndShareAndOthersListTheirMembers) {
  // 970 in big, then 20 and 10 below 3 %: gathered into "その他" of 30.
  tree.Folder("big");
  tree.File("big/f", 970);
  tree.Folder("s20");
  tree.File("s20/f", 20);
  tree.Folder("s10");
  tree.File("s10/f", 10);
  ChooseFolder(tree.RootKey());
  ClickNode(tree.RootKey());
  PictureBox* pic = window->picGraph;
  EXPECT_EQ(TipAt(pic, InsideSlice(0, 0.97)), Iso("big") + "\n970 bytes · " + InUserLocale("97.00%"));
  const QString others = "その他\n30 bytes · " + InUserLocale("03.00%") + "\n  " + Iso("s20") + ": 20 bytes · " +
                         InUserLocale("02.00%") + "\n  " + Iso("s10") + ": 10 bytes · " + InUserLocale("01.00%");
  EXPECT_EQ(TipAt(pic, InsideSlice(0.97, 0.03)), others);
  EXPECT_EQ(TipAt(pic, QPoint(2, 2)), QString()) << "off the pie";
  // Clicking "その他" shows the same and goes nowhere. A tooltip hides when the window's
  // activation changes, so the window is made active first.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  pic->setFocus();
  QApplication::processEvents();
  QToolTip::hideText();
  ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
  QTest::mouseClick(pic, Qt::LeftButton, Qt::NoModifier, InsideSlice(0.97, 0.03));
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
  EXPECT_EQ(QToolTip::text(), others);
  EXPECT_EQ(Selected(), tree.RootKey());
  EXPECT_EQ(pic->accessibleDescription(), Iso("big") + InUserLocale(":97.0%") + "\nその他:" + InUserLocale("3.0%"));
}

TEST_F(WindowBrowse, TheFolderMenuOfTreeAndListShowsOrCopiesThePath) {
  std::vector<QByteArray> log;
  window->SetFolderActions(std::make_unique<RecordingActions>(&log));
  MakeTree();
  const QString root = tree.RootKey();
  ClickNode(root + "b/");
  const QByteArray b = tree.Root() + "b";

  // The tree: a right-click on c leaves b selected and shown.
  QtTreeView* trv = window->trvFolders;
  trv->expand(ItemOf(root));
  const QPoint onC = trv->visualRect(ItemOf(root + "c/")).center();
  QTest::mouseClick(trv->viewport(), Qt::RightButton, Qt::NoModifier, onC);
  QContextMenuEvent onTree(QContextMenuEvent::Mouse, onC, trv->viewport()->mapToGlobal(onC));
  QApplication::sendEvent(trv->viewport(), &onTree);
  ASSERT_TRUE(Trigger("フォルダを開く"));
  EXPECT_EQ(Selected(), root + "b/");
  EXPECT_EQ(Names(), (QStringList{"x", "ファイル"}));

  // The list: the "ファイル" row stands for the folder itself.
  QtListView* lvw = window->lvwFolders;
  const QPoint onFiles = lvw->visualRect(lvw->model()->index(1, 0)).center();
  QContextMenuEvent onList(QContextMenuEvent::Mouse, onFiles, lvw->viewport()->mapToGlobal(onFiles));
  QApplication::sendEvent(lvw->viewport(), &onList);
  ASSERT_TRUE(Trigger("パスをコピー"));
  QApplication::sendEvent(lvw->viewport(), &onList);
  ASSERT_TRUE(Trigger("フォルダを開く"));

  EXPECT_EQ(log, (std::vector<QByteArray>{"show " + tree.Root() + "c", "copy " + b, "show " + b}));
}

TEST_F(WindowBrowse, ControlsCarryAccessibleNames) {
  for (QWidget* control : std::initializer_list<QWidget*>{window->Cmd_Folder, window->Cmd_Exit, window->trvFolders,
                                                          window->lvwFolders, window->picGraph}) {
    EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
  }
  EXPECT_EQ(window->Cmd_Folder->accessibleName(), "ﾌｫﾙﾀﾞ");
  EXPECT_EQ(window->Cmd_Exit->accessibleName(), "Exit");
}

}  // namespace
