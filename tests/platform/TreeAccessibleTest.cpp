/*
 * Reads a shown tree through Qt's accessibility interface, as a screen reader would, and checks
 * names, expanded state and descriptions before and after the tree changes.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>

#include "QtTreeView.h"

namespace {

// Looks through the direct children of the tree's interface and returns the first tree item with
// exactly this name. Null means that no such row is exposed, which is how the case tells that a
// collapsed node hides its children.
QAccessibleInterface* CellNamed(QAccessibleInterface* tree, const QString& name) {
  for (int i = 0; i < tree->childCount(); ++i) {
    QAccessibleInterface* cell = tree->child(i);
    if (cell != nullptr && cell->role() == QAccessible::TreeItem && cell->text(QAccessible::Name) == name) {
      return cell;
    }
  }
  return nullptr;
}

// A screen reader reads each shown node as "name [size]", collapsed or expanded, with its
// marks as its description.
TEST(TreeAccessible, NodesReadTheirTextStateAndMarks) {
  QtTreeView view;
  view.resize(241, 497);
  view.show();
  view.Nodes().Add({}, TreeRelationship::None, "/r/", "r [3.0 kb]");
  view.Nodes().Add("/r/", TreeRelationship::Child, "/r/a/", "a [2.0 kb]");
  view.Nodes().Add("/r/", TreeRelationship::Child, "/r/b/", "b [1.0 kb]");
  QApplication::processEvents();
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(tree, nullptr);
  QAccessibleInterface* top = CellNamed(tree, QStringLiteral("r [3.0 kb]"));
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->state().expandable);
  EXPECT_FALSE(top->state().expanded);
  EXPECT_EQ(CellNamed(tree, QStringLiteral("a [2.0 kb]")), nullptr);  // not shown yet

  view.expandAll();
  QApplication::processEvents();
  // Looked up again because expanding changed the rows.
  top = CellNamed(tree, QStringLiteral("r [3.0 kb]"));
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->state().expanded);
  QAccessibleInterface* a = CellNamed(tree, QStringLiteral("a [2.0 kb]"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->text(QAccessible::Description).isEmpty());

  view.Nodes().Item(QStringLiteral("/r/a/")).SetDescription(QStringLiteral("incomplete"));
  // The cell is still found under its old name, so the mark is reported as the description alone
  // and does not alter the name.
  EXPECT_EQ(CellNamed(tree, QStringLiteral("a [2.0 kb]"))->text(QAccessible::Description), QStringLiteral("incomplete"));
  view.Nodes().Item(QStringLiteral("/r/a/")).SetDescription(QString());
  EXPECT_TRUE(CellNamed(tree, QStringLiteral("a [2.0 kb]"))->text(QAccessible::Description).isEmpty());
}

}  // namespace
