/*
 * Sends context menu events to a tree and a list, and checks that the item under the pointer is
 * marked exactly as long as its menu is open. A handler connected to the view's ContextMenu signal
 * opens a real menu and leaves it in a QPointer, so the test can close it later. The mark is
 * checked in two ways: through MenuNode or MenuRow, and by comparing pictures of the row taken
 * before, during and after. The pictures need a window that is on screen, so each view is shown
 * and waited for first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <functional>

#include "QtListView.h"
#include "QtTreeView.h"

namespace {

// What a context menu handler does: a menu that deletes itself once closed.
QPointer<QMenu> PopUp(QWidget& parent, QPoint global) {
  auto* menu = new QMenu(&parent);
  // close() only schedules this deletion for a later event loop turn. The tests look for the mark
  // directly after close(), so it has to go with the closing and not with the menu's destruction.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(QStringLiteral("フォルダを開く"));
  // popup() returns at once, where exec() would block until the menu closed and leave no moment to
  // look at the mark.
  menu->popup(global);
  return menu;
}

// The pixels of `rect` in the viewport as drawn now.
QImage Pixels(QAbstractItemView& view, const QRect& rect) {
  // Both calls draw before they return, so no event loop turn is needed between a change and its
  // picture.
  view.viewport()->repaint();
  return view.viewport()->grab(rect).toImage();
}

void RightClick(QAbstractItemView& view, QPoint at) {
  // Only the menu event is sent, without the press and release of a real click. sendEvent delivers
  // it directly: on return the handler has run and its menu is open.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
  QApplication::sendEvent(view.viewport(), &event);
}

class MenuMark : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.resize(241, 300);
    nodes.Add({}, TreeRelationship::None, "/r/", "r");
    nodes.Add("/r/", TreeRelationship::Child, "/r/a/", "a");
    nodes.Add("/r/", TreeRelationship::Child, "/r/b/", "b");
    // A row below a collapsed parent has an empty visualRect, which would leave nothing to click
    // or compare.
    tree.expandAll();
    // "a" is current and selected, so a right-click on "b" can show that mark and selection are
    // separate.
    tree.setCurrentIndex(tree.IndexOf(nodes.Item("/r/a/")));
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  }

  // Declared before `nodes`, which is bound to this tree's collection when the fixture is built.
  QtTreeView tree;
  TreeNodeCollection& nodes = tree.Nodes();
};

// The right-clicked node is marked while its menu is open and only then; the selection and
// the other rows stay as they are.
TEST_F(MenuMark, TheNodeWhoseMenuIsOpenIsMarkedUntilItCloses) {
  QPointer<QMenu> menu;
  QObject::connect(&tree, &QtTreeView::ContextMenu, [&](TreeNode&, QPoint global) { menu = PopUp(tree, global); });
  const QRect rowB = tree.visualRect(tree.IndexOf(nodes.Item("/r/b/")));
  const QRect rowA = tree.visualRect(tree.IndexOf(nodes.Item("/r/a/")));
  const QImage plainB = Pixels(tree, rowB);
  const QImage selectedA = Pixels(tree, rowA);

  RightClick(tree, rowB.center());
  ASSERT_FALSE(menu.isNull());
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(tree.MenuNode(), &nodes.Item("/r/b/"));
  EXPECT_NE(Pixels(tree, rowB), plainB) << "marked while the menu is open";
  EXPECT_EQ(Pixels(tree, rowA), selectedA) << "the selected node looks as before";
  EXPECT_EQ(tree.SelectedItem(), &nodes.Item("/r/a/"));

  menu->close();
  EXPECT_EQ(tree.MenuNode(), nullptr);
  EXPECT_EQ(Pixels(tree, rowB), plainB) << "unmarked once it closed";
  EXPECT_EQ(tree.SelectedItem(), &nodes.Item("/r/a/"));
}

TEST_F(MenuMark, NoMarkStaysWhenNoMenuOpens) {
  // This handler opens no menu, so the mark must be gone by the time the event has been handled.
  QObject::connect(&tree, &QtTreeView::ContextMenu, [] {});
  RightClick(tree, tree.visualRect(tree.IndexOf(nodes.Item("/r/b/"))).center());
  EXPECT_EQ(tree.MenuNode(), nullptr);
  // The menu key marks the current node in the same way.
  QPointer<QMenu> menu;
  QObject::connect(&tree, &QtTreeView::ContextMenu, [&](TreeNode&, QPoint global) { menu = PopUp(tree, global); });
  // The point is the viewport's corner, yet the node expected is the current one, "/r/a/": for the
  // keyboard the position does not choose the node.
  QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
  QApplication::sendEvent(tree.viewport(), &byKey);
  ASSERT_FALSE(menu.isNull());
  EXPECT_EQ(tree.MenuNode(), &nodes.Item("/r/a/"));
  menu->close();
  EXPECT_EQ(tree.MenuNode(), nullptr);
}

TEST(ListMenuMark, TheRowWhoseMenuIsOpenIsMarkedUntilItCloses) {
  QtListView list;
  list.resize(400, 200);
  std::vector<ListRow> rows(3);
  rows[0].key = "/r/a/";
  rows[0].text = "a";
  rows[1].key = "/r/b/";
  rows[1].text = "b";
  rows[2].key = "/r/";
  rows[2].text = "ファイル";
  list.ListItems().AddRows(std::move(rows));
  // NoUpdate makes row 0 current without selecting it, so the count of selected rows below starts
  // from 0.
  list.selectionModel()->setCurrentIndex(list.model()->index(0, 0), QItemSelectionModel::NoUpdate);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QPointer<QMenu> menu;
  QString asked;
  QObject::connect(&list, &QtListView::ContextMenu, [&](const QString& key, QPoint global) {
    asked = key;
    menu = PopUp(list, global);
  });
  // From the first cell to the fourth, so the picture covers the row's full width.
  const QRect row = list.visualRect(list.model()->index(1, 0)).united(list.visualRect(list.model()->index(1, 3)));
  const QImage plain = Pixels(list, row);
  // The right button itself selects nothing (the menu event that follows it does the rest).
  QTest::mousePress(list.viewport(), Qt::RightButton, Qt::NoModifier, row.center());
  QTest::mouseRelease(list.viewport(), Qt::RightButton, Qt::NoModifier, row.center());
  QTest::mouseDClick(list.viewport(), Qt::RightButton, Qt::NoModifier, row.center());
  EXPECT_EQ(list.currentIndex().row(), 0);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 0);
  RightClick(list, row.center());
  ASSERT_FALSE(menu.isNull());
  EXPECT_EQ(asked, "/r/b/");
  EXPECT_EQ(list.MenuRow(), 1);
  EXPECT_NE(Pixels(list, row), plain);
  EXPECT_EQ(list.currentIndex().row(), 0) << "a right-click does not select";
  menu->close();
  // Rows count from 0, so -1 stands for no marked row.
  EXPECT_EQ(list.MenuRow(), -1);
  EXPECT_EQ(Pixels(list, row), plain);
}

}  // namespace
