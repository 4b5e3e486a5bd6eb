#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "QtTreeView.h"
#include "ShownNode.h"

namespace {

constexpr auto kChild = TreeRelationship::Child;
constexpr auto kTop = TreeRelationship::None;

// Finding and reading nodes in a shown tree: type-ahead and sideways scrolling.
class QtTreeViewReading : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(241, 497);
    view.show();
    QApplication::processEvents();
  }

  TreeNode& Add(const QString& relative, TreeRelationship relationship, const QString& key, const QString& text) {
    return nodes.Add(relative, relationship, key, text);
  }

  QtTreeView view;
  TreeNodeCollection& nodes = view.Nodes();
};

// Type-ahead over node texts as the folder tree writes them: the name isolated, then the
// size. Each run of keys is typed after the keyboard input interval has passed.
TEST_F(QtTreeViewReading, TypeAheadMovesToTheNextNameStartingWithTheKeys) {
  Add({}, kTop, "/u/", QString::fromUtf8("\u2068share\u2069 [9 mb]"));
  for (const char* name : {"aclocal", "fontconfig", "fonts", "vim", "zoneinfo", "Zsh"}) {
    Add("/u/", kChild, QString("/u/%1/").arg(name), QString::fromUtf8("\u2068%1\u2069 [1.0 kb]").arg(name));
  }
  view.expandAll();
  view.setFocus();
  view.setCurrentIndex(NodeOf(view, nodes.Item("/u/aclocal/")));
  const struct {
    const char* keys;
    const char* selected;
  } runs[] = {
      {"vim", "/u/vim/"},
      {"fon", "/u/fontconfig/"},  // round past the last node
      {"fonts", "/u/fonts/"},
      {"z", "/u/zoneinfo/"},
      {"z", "/u/Zsh/"},  // the same letter again: the next name with it, case-blind
      {"zz", "/u/Zsh/"},  // each press of the same letter goes one name on
      {"ZO", "/u/zoneinfo/"},
      {"q", "/u/zoneinfo/"},  // no name: the selection stays
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.keys);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&view, run.keys);
    ASSERT_NE(view.SelectedItem(), nullptr);
    EXPECT_EQ(view.SelectedItem()->Key(), run.selected);
  }
}

// Below many levels a node still has room: the tree scrolls sideways to it.
TEST_F(QtTreeViewReading, DeepNodesCanBeScrolledIntoView) {
  QString key = "/d/";
  Add({}, kTop, key, "d");
  for (int level = 0; level < 16; ++level) {
    const QString child = key + QString("level-%1/").arg(level);
    Add(key, kChild, child, QString("level-%1 [1.0 kb]").arg(level));
    key = child;
  }
  view.expandAll();
  const ShownNode deepest = NodeOf(view, nodes.Item(key));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.horizontalScrollBar()->maximum() > 0; }, 5000));
  EXPECT_GE(view.visualRect(deepest).left(), view.viewport()->width()) << "out of sight at first";
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  const QRect shown = view.visualRect(deepest);
  EXPECT_GE(shown.left(), 0);
  EXPECT_LE(shown.left() + view.fontMetrics().horizontalAdvance(deepest->text(0)), view.viewport()->width());
}

}  // namespace
