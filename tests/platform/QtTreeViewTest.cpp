/*
 * Drives a QtTreeView through its node collection and through keyboard, mouse and help events, and
 * checks the nodes and the shown widget tree against each other. Nodes are reached by key or by a
 * position that starts at 1 and follows the adding order, not the order on screen; removing a node
 * closes the gap. The first fixture works on the collection without showing the view. The second
 * one shows it, because rectangles, clicks and tooltips need a laid-out widget, and records the
 * signals that the input raises. KeySelect arrives after a pause, so its tests wait for it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <stdexcept>
#include <vector>

#include "KeyError.h"
#include "QtTreeNode.h"
#include "QtTreeView.h"
#include "ShownNode.h"
#include "WidgetInput.h"

namespace {

constexpr auto kChild = TreeRelationship::Child;
constexpr auto kTop = TreeRelationship::None;

// Gives each test a fresh, empty view. Tests that need nodes call AddSample, whose positions 1 to
// 5 the expected numbers below build on.
class QtTreeViewTest : public ::testing::Test {
 protected:
  // root (1) with a (2) and b (3); a has a1 (4); then c (5) under root.
  void AddSample() {
    Add({}, kTop, "/r/", "r");
    Add("/r/", kChild, "/r/a/", "a");
    Add("/r/", kChild, "/r/b/", "b");
    Add("/r/a/", kChild, "/r/a/a1/", "a1");
    Add("/r/", kChild, "/r/c/", "c");
  }

  TreeNode& Add(const QString& relative, TreeRelationship relationship, const QString& key,
                const QString& text) {
    return view.Nodes().Add(relative, relationship, key, text);
  }

  // The texts of `first` and the siblings after it, walked with Next.
  static QStringList Siblings(const TreeNode* first) {
    QStringList texts;
    for (const TreeNode* node = first; node != nullptr; node = node->Next()) {
      texts << node->Text();
    }
    return texts;
  }

  // Runs the call and hands back the kind of its KeyError. Without an exception it records a
  // failure first, so the MissingKey returned then cannot let a test pass that expects just that
  // kind. Exceptions of other types go through to GoogleTest.
  static KeyError::Kind ErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const KeyError& error) {
      return error.kind();
    }
    ADD_FAILURE() << "no KeyError";
    return KeyError::Kind::MissingKey;
  }

  QtTreeView view;
  // Bound to the view's own collection, so it must stay declared after view: members are
  // initialised in the order of their declaration.
  TreeNodeCollection& nodes = view.Nodes();
};

TEST_F(QtTreeViewTest, ABatchOfChildrenIsAddedAsOneByOne) {
  AddSample();
  // Key, text and tag, then whether the node gets a placeholder child. Here d and f ask for one
  // and e does not.
  std::vector<NewTreeNode> batch{{"/r/d/", "d", "10", true}, {"/r/e/", "e", "0", false}, {"/r/f/", "f", "7", true}};
  view.Nodes().AddChildren("/r/", std::move(batch));
  TreeNodeCollection& nodes = view.Nodes();
  // Each node is followed by its placeholder in the adding order, as one by one.
  ASSERT_EQ(nodes.Count(), 10);
  // The sample holds positions 1 to 5, so the batch starts at 6: d 6, its FILLER 7, e 8, f 9, its
  // FILLER 10.
  const QStringList order{nodes.Item(6).Text(), nodes.Item(7).Text(), nodes.Item(8).Text(), nodes.Item(9).Text(),
                          nodes.Item(10).Text()};
  EXPECT_EQ(order, QStringList({"d", "FILLER", "e", "f", "FILLER"}));
  EXPECT_EQ(Siblings(nodes.Item(1).Child()), QStringList({"a", "b", "c", "d", "e", "f"}));
  TreeNode& d = nodes.Item("/r/d/");
  EXPECT_EQ(d.Index(), 6);
  EXPECT_EQ(d.Tag(), "10");
  EXPECT_EQ(d.Children(), 1);
  EXPECT_EQ(d.Child()->Key(), "");
  EXPECT_EQ(nodes.Item("/r/e/").Children(), 0);
  EXPECT_EQ(nodes.Item("/r/f/").Tag(), "7");
  // The widget shows them under their parent, the placeholder under its node.
  const ShownNode root = TopNode(view);
  ASSERT_EQ(root->childCount(), 6);
  EXPECT_EQ(root->child(3)->text(0), "d");
  EXPECT_EQ(root->child(3)->child(0)->text(0), "FILLER");
  // Later nodes go on after them, and removing a placeholder renumbers.
  Add("/r/f/", kChild, "/r/f/g/", "g");
  EXPECT_EQ(nodes.Item("/r/f/g/").Index(), 11);
  // Position 7 is the placeholder of d. Taking it out moves e from 8 to 7 and leaves d without
  // children.
  nodes.Remove(7);
  EXPECT_EQ(nodes.Item("/r/e/").Index(), 7);
  EXPECT_EQ(d.Children(), 0);
}

TEST_F(QtTreeViewTest, ABatchStopsAtAUsedKeyAndNeedsItsParent) {
  AddSample();
  // The second key is taken by the sample. The batch is not undone: d, added before the clash,
  // stays as node 6, and e after it is not reached.
  std::vector<NewTreeNode> clash{{"/r/d/", "d", "1", false}, {"/r/a/", "a again", "1", true}, {"/r/e/", "e", "1", false}};
  EXPECT_EQ(ErrorOf([&] { view.Nodes().AddChildren("/r/", std::move(clash)); }), KeyError::Kind::DuplicateKey);
  EXPECT_EQ(view.Nodes().Count(), 6);
  EXPECT_EQ(view.Nodes().Item(6).Key(), "/r/d/");
  EXPECT_EQ(Siblings(view.Nodes().Item(1).Child()), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(TopNode(view)->childCount(), 4);
  // A key used twice within one batch clashes as well. The first x stays, which makes 7 nodes.
  std::vector<NewTreeNode> twice{{"/r/x/", "x", "1", false}, {"/r/x/", "x", "1", false}};
  EXPECT_EQ(ErrorOf([&] { view.Nodes().AddChildren("/r/", std::move(twice)); }), KeyError::Kind::DuplicateKey);
  EXPECT_EQ(view.Nodes().Count(), 7);
  // The parent is missing, so not even the first node goes in and the count stays 7.
  std::vector<NewTreeNode> orphan{{"/q/y/", "y", "1", false}};
  EXPECT_EQ(ErrorOf([&] { view.Nodes().AddChildren("/q/", std::move(orphan)); }), KeyError::Kind::MissingKey);
  EXPECT_EQ(view.Nodes().Count(), 7);
}

TEST_F(QtTreeViewTest, AddBuildsTheWidgetTreeInAddingOrder) {
  AddSample();
  ASSERT_EQ(nodes.Count(), 5);
  ASSERT_EQ(view.model()->rowCount(), 1);
  const ShownNode root = TopNode(view);
  EXPECT_EQ(root->text(0), "r");
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(2)->text(0), "c");
  EXPECT_EQ(root->child(0)->child(0)->text(0), "a1");

  // Adding order, not tree order: a1 comes after b here, although the widget shows it above b,
  // under a.
  const QStringList texts{"r", "a", "b", "a1", "c"};
  for (int index = 1; index <= 5; ++index) {
    EXPECT_EQ(nodes.Item(index).Text(), texts[index - 1]);
    EXPECT_EQ(nodes.Item(index).Index(), index);
  }
  // Addresses are compared, since lookup by key and by position must give the same node and not
  // two equal ones.
  EXPECT_EQ(&nodes.Item("/r/a/a1/"), &nodes.Item(4));
  EXPECT_EQ(nodes.Item(2).Key(), "/r/a/");
}

TEST_F(QtTreeViewTest, ChildrenChildAndNextWalkTheTree) {
  AddSample();
  TreeNode& root = nodes.Item("/r/");
  EXPECT_EQ(root.Children(), 3);
  EXPECT_EQ(Siblings(root.Child()), QStringList({"a", "b", "c"}));
  EXPECT_EQ(nodes.Item("/r/a/").Children(), 1);
  EXPECT_EQ(nodes.Item("/r/b/").Child(), nullptr);
  // Next stays among siblings: the root has none, and a1 does not lead on to b, the next row on
  // screen.
  EXPECT_EQ(root.Next(), nullptr);
  EXPECT_EQ(nodes.Item("/r/a/a1/").Next(), nullptr);
}

TEST_F(QtTreeViewTest, KeysCompareExactly) {
  Add({}, kTop, "/r/", "r");
  Add("/r/", kChild, "/r/Docs/", "Docs");
  Add("/r/", kChild, "/r/docs/", "docs");
  EXPECT_EQ(nodes.Item("/r/docs/").Text(), "docs");
  EXPECT_EQ(nodes.Item("/r/Docs/").Text(), "Docs");
  EXPECT_EQ(ErrorOf([&] { nodes.Item("/r/DOCS/"); }), KeyError::Kind::MissingKey);
}

TEST_F(QtTreeViewTest, FailedAddsChangeNothing) {
  AddSample();
  EXPECT_EQ(ErrorOf([&] { Add("/r/", kChild, "/r/b/", "b again"); }), KeyError::Kind::DuplicateKey);
  // Keys are unique over the whole tree: a1 sits two levels down, yet its key cannot be used for a
  // top node.
  EXPECT_EQ(ErrorOf([&] { Add({}, kTop, "/r/a/a1/", "x"); }), KeyError::Kind::DuplicateKey);
  EXPECT_EQ(ErrorOf([&] { Add("/r/none/", kChild, "/r/none/x/", "x"); }), KeyError::Kind::MissingKey);
  // A relative key together with the relationship None contradicts itself. That is a wrong
  // argument and not a key error, hence the other exception type.
  EXPECT_THROW(Add("/r/", kTop, "/r/d/", "d"), std::invalid_argument);
  EXPECT_EQ(nodes.Count(), 5);
  EXPECT_EQ(TopNode(view)->childCount(), 3);
  EXPECT_EQ(nodes.Item("/r/b/").Text(), "b");
  // The failed keys are free: adding them now works.
  EXPECT_EQ(Add("/r/", kChild, "/r/d/", "d").Index(), 6);
  EXPECT_EQ(Siblings(nodes.Item("/r/").Child()), QStringList({"a", "b", "c", "d"}));
}

TEST_F(QtTreeViewTest, NodesWithoutKeyAreAllowedTwice) {
  Add({}, kTop, "/r/", "r");
  Add("/r/", kChild, {}, "FILLER");
  // The empty key is not held against a second node, so placeholders can repeat. Such nodes are
  // reached by position or through their parent.
  Add("/r/", kChild, {}, "FILLER");
  EXPECT_EQ(nodes.Item("/r/").Children(), 2);
  EXPECT_EQ(nodes.Item(3).Key(), "");
}

TEST_F(QtTreeViewTest, MissingIndicesThrow) {
  AddSample();
  // Five nodes have positions 1 to 5, so these are the value below the first, a negative one, and
  // the one past the last.
  for (const int index : {0, -1, 6}) {
    EXPECT_EQ(ErrorOf([&] { nodes.Item(index); }), KeyError::Kind::MissingPosition) << index;
    EXPECT_EQ(ErrorOf([&] { nodes.Remove(index); }), KeyError::Kind::MissingPosition) << index;
  }
  EXPECT_EQ(nodes.Count(), 5);
}

TEST_F(QtTreeViewTest, RemoveTakesTheSubtreeAndRenumbers) {
  AddSample();
  // Positions 2 and 4 go together, so b moves from 3 to 2 and c from 5 to 3.
  nodes.Remove(2);  // a, with a1
  ASSERT_EQ(nodes.Count(), 3);
  EXPECT_EQ(nodes.Item(2).Text(), "b");
  EXPECT_EQ(nodes.Item(3).Text(), "c");
  EXPECT_EQ(nodes.Item("/r/c/").Index(), 3);
  EXPECT_EQ(ErrorOf([&] { nodes.Item("/r/a/a1/"); }), KeyError::Kind::MissingKey);
  EXPECT_EQ(Siblings(nodes.Item(1).Child()), QStringList({"b", "c"}));
  EXPECT_EQ(TopNode(view)->childCount(), 2);
  // The removed keys can be used again; a new node goes after the remaining last child.
  Add("/r/", kChild, "/r/a/", "a");
  EXPECT_EQ(Siblings(nodes.Item(1).Child()), QStringList({"b", "c", "a"}));
}

TEST_F(QtTreeViewTest, RemoveKeepsTheSiblingChainWhole) {
  Add({}, kTop, "/r/", "r");
  for (const char* name : {"a", "b", "c", "d"}) {
    Add("/r/", kChild, QStringLiteral("/r/%1/").arg(name), name);
  }
  // Positions shift with each removal, so each one is looked up by key just before its use. Last,
  // middle and first each mend a different link: c becomes the end, a leads to c, and c becomes
  // the first child.
  nodes.Remove(nodes.Item("/r/d/").Index());  // the last
  nodes.Remove(nodes.Item("/r/b/").Index());  // a middle one
  nodes.Remove(nodes.Item("/r/a/").Index());  // the first
  EXPECT_EQ(Siblings(nodes.Item(1).Child()), QStringList({"c"}));
  // The new node must hang on to c, which is now both first and last child.
  Add("/r/", kChild, "/r/e/", "e");
  EXPECT_EQ(Siblings(nodes.Item(1).Child()), QStringList({"c", "e"}));
}

TEST_F(QtTreeViewTest, ManyRemovalsKeepEveryOtherKeyFindable) {
  Add({}, kTop, "/r/", "r");
  const int count = 3000;
  for (int i = 0; i < count; ++i) {
    Add("/r/", kChild, QStringLiteral("/r/%1/").arg(i), QString::number(i));
  }
  // Takes out each third child, 0, 3, 6 and so on, spread over the whole range, so that the
  // remaining keys must still be found among many gaps.
  for (int i = 0; i < count; i += 3) {
    nodes.Remove(nodes.Item(QStringLiteral("/r/%1/").arg(i)).Index());
  }
  // The root and 3000 children less 1000 removed ones: 2001.
  ASSERT_EQ(nodes.Count(), 1 + count - count / 3);
  for (int i = 0; i < count; ++i) {
    const QString key = QStringLiteral("/r/%1/").arg(i);
    if (i % 3 == 0) {
      // ASSERT ends the test at the first wrong key; EXPECT could print thousands of failures.
      ASSERT_EQ(ErrorOf([&] { nodes.Item(key); }), KeyError::Kind::MissingKey) << i;
    } else {
      TreeNode& node = nodes.Item(key);
      ASSERT_EQ(node.Text(), QString::number(i));
      // The position a node reports must lead back to that same node after the renumbering.
      ASSERT_EQ(&nodes.Item(node.Index()), &node) << i;
    }
  }
}

TEST_F(QtTreeViewTest, ClearEmptiesTheTreeAndRestartsTheNumbering) {
  AddSample();
  // A node is made current first, so that the check for a null SelectedItem below covers a
  // selection whose node has gone.
  view.setCurrentIndex(TopNode(view));
  nodes.Clear();
  EXPECT_EQ(nodes.Count(), 0);
  EXPECT_EQ(view.model()->rowCount(), 0);
  EXPECT_EQ(view.SelectedItem(), nullptr);
  EXPECT_EQ(ErrorOf([&] { nodes.Item("/r/"); }), KeyError::Kind::MissingKey);
  EXPECT_EQ(Add({}, kTop, "/r/", "r").Index(), 1);
}

TEST_F(QtTreeViewTest, TagHoldsItsText) {
  TreeNode& node = Add({}, kTop, "/r/", "r");
  EXPECT_EQ(node.Tag(), "");
  // Thirteen digits, more than a 32-bit integer holds; the tag must come back as the same text.
  node.SetTag("1234567890123");
  EXPECT_EQ(nodes.Item("/r/").Tag(), "1234567890123");
}

TEST_F(QtTreeViewTest, UndecodableBytesShowAsReplacementCharacters) {
  const QString name = QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(" [1.0 kb]");
  TreeNode& node = Add({}, kTop, QStringLiteral("/caf") + QChar(0xDCE9) + '/', name);
  // The node keeps the text as given, lone surrogate included; the replacement character appears
  // just in the widget's copy below.
  EXPECT_EQ(node.Text(), name);
  EXPECT_EQ(TopNode(view)->text(0), QStringLiteral("caf\uFFFD [1.0 kb]"));
}

// Adds a shown view of a fixed size to the sample helpers, so that nodes have places on screen and
// events can reach them.
class QtTreeViewInputTest : public QtTreeViewTest {
 protected:
  void SetUp() override {
    view.resize(241, 497);
    view.show();
    QApplication::processEvents();
  }

  // The result is in viewport coordinates. The node's ancestors must be expanded first, because a
  // hidden row has no valid rectangle.
  QPoint CentreOf(const QString& key) {
    const ShownNode item = NodeOf(view, nodes.Item(key));
    return view.visualRect(item).center();
  }
};

TEST_F(QtTreeViewInputTest, OpeningANodeRaisesExpandAndMayReplaceItsChildren) {
  Add({}, kTop, "/r/", "r");
  Add("/r/", kChild, {}, "FILLER");
  std::vector<TreeNode*> expanded;
  QObject::connect(&view, &QtTreeView::Expand, [&](TreeNode& node) {
    expanded.push_back(&node);
    // What the folder tree does: swap the placeholder for the real children.
    nodes.Remove(node.Child()->Index());
    // The handler runs while the node is being opened. The reference to it is still good here, as
    // Remove took its child and not the node itself.
    Add(node.Key(), kChild, "/r/x/", "x");
    Add(node.Key(), kChild, "/r/y/", "y");
  });
  // The Right key acts on the current node, so one must be set before the key is sent.
  view.setCurrentIndex(TopNode(view));
  widget_input::Key(view, Qt::Key_Right);
  QApplication::processEvents();
  ASSERT_EQ(expanded.size(), 1u);
  EXPECT_EQ(expanded[0], &nodes.Item("/r/"));
  EXPECT_TRUE(TopNode(view)->isExpanded());
  EXPECT_EQ(Siblings(nodes.Item("/r/").Child()), QStringList({"x", "y"}));
  // The second new child has a place on screen, so children swapped in during the opening are laid
  // out too.
  EXPECT_TRUE(view.visualRect(TopNode(view)->child(1)).isValid());
}

TEST_F(QtTreeViewInputTest, ClickRaisesNodeClickWithTheNodeSelected) {
  AddSample();
  view.expandAll();
  TreeNode* selectedInHandler = nullptr;
  std::vector<TreeNode*> clicked;
  QObject::connect(&view, &QtTreeView::NodeClick, [&](TreeNode& node) {
    clicked.push_back(&node);
    // Read inside the handler, because the selection must already have moved when the signal
    // arrives, not just after the click.
    selectedInHandler = view.SelectedItem();
  });
  widget_input::Click(*view.viewport(), CentreOf("/r/b/"));
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], &nodes.Item("/r/b/"));
  EXPECT_EQ(selectedInHandler, clicked[0]);
  // A control-click on the selected node would take the selection off; it stays.
  widget_input::Click(*view.viewport(), CentreOf("/r/b/"), Qt::ControlModifier);
  // The control-click counts as a click too, and the handler still finds b selected.
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(selectedInHandler, &nodes.Item("/r/b/"));
}

TEST_F(QtTreeViewInputTest, ClickOnTheExpandButtonExpandsWithoutNodeClick) {
  Add({}, kTop, "/r/", "r");
  Add("/r/", kChild, {}, "FILLER");
  int expands = 0;
  int clicks = 0;
  QObject::connect(&view, &QtTreeView::Expand, [&] { ++expands; });
  QObject::connect(&view, &QtTreeView::NodeClick, [&] { ++clicks; });
  const QRect row = view.visualRect(TopNode(view));
  // The row's rectangle starts to the right of the branch area, so half an indentation to its left
  // falls on the expand button.
  widget_input::Click(*view.viewport(), QPoint(row.left() - view.indentation() / 2, row.center().y()));
  EXPECT_EQ(expands, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(TopNode(view)->isExpanded());
}

// Keys that move the selection raise KeySelect once, after the selection rested.
TEST_F(QtTreeViewInputTest, KeysSelectOnceTheSelectionRests) {
  AddSample();
  view.expandAll();  // r, a, a1, b, c
  struct Case {
    const char* name;
    const char* start;
    std::function<void()> keys;
    const char* selected;
  };
  // Shown order is r, a, a1, b, c. Three downs from r pass a and a1 and end at b; typing a1 from b
  // has to go round past the end. The first three cases and the typed one may pass over other
  // nodes, which must not be reported.
  const Case cases[] = {
      {"three downs", "/r/", [&] { for (int i = 0; i < 3; ++i) widget_input::Key(view, Qt::Key_Down); }, "/r/b/"},
      {"end", "/r/b/", [&] { widget_input::Key(view, Qt::Key_End); }, "/r/c/"},
      {"page up, then home", "/r/b/", [&] { widget_input::Key(view, Qt::Key_PageUp); widget_input::Key(view, Qt::Key_Home); }, "/r/"},
      {"typing a name", "/r/b/", [&] { QTest::keyClicks(&view, "a1"); }, "/r/a/a1/"},
  };
  view.setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Selecting from code must not raise KeySelect. If it did, the count of one below would not
    // hold.
    view.setCurrentIndex(NodeOf(view, nodes.Item(c.start)));  // not by a key
    std::vector<TreeNode*> selected;
    const QMetaObject::Connection connection =
        QObject::connect(&view, &QtTreeView::KeySelect, [&](TreeNode& node) { selected.push_back(&node); });
    QElapsedTimer sinceLastKey;
    c.keys();
    // Started after the last key, so the time measured is not longer than the real pause and the
    // lower bound below cannot pass by the time the keys took.
    sinceLastKey.start();
    EXPECT_TRUE(selected.empty()) << "not before the pause";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !selected.empty(); }, 5000));
    // The timer may end a few per cent early; it never ends at once.
    EXPECT_GE(sinceLastKey.elapsed(), QtTreeView::kKeyRestMs * 9 / 10);
    // Three more pauses give a second, unwanted signal time to arrive before the count is checked.
    QTest::qWait(3 * QtTreeView::kKeyRestMs);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], &nodes.Item(c.selected));
    EXPECT_EQ(view.SelectedItem(), selected[0]);
    // The lambda refers to this round's vector, which ends with the loop body; a connection left
    // in place would write to it in the next round.
    QObject::disconnect(connection);
  }
}

TEST_F(QtTreeViewInputTest, AClickOrARevealDropsAPendingKeySelect) {
  AddSample();
  int keySelects = 0;
  QObject::connect(&view, &QtTreeView::KeySelect, [&] { ++keySelects; });
  view.setCurrentIndex(TopNode(view));
  view.setFocus();
  // Opening r also brings c on screen, which CentreOf needs for the click below.
  widget_input::Key(view, Qt::Key_Right);  // opens r
  widget_input::Key(view, Qt::Key_Down);
  // The Down key has just moved to a and started the pause; the click must end it. The Up key
  // after it starts another, for Reveal to drop.
  widget_input::Click(*view.viewport(), CentreOf("/r/c/"));
  widget_input::Key(view, Qt::Key_Up);
  // Reveal opens the path to a1 and selects it.
  view.collapse(TopNode(view)->child(0));
  view.Reveal(nodes.Item("/r/a/a1/"));
  EXPECT_TRUE(TopNode(view)->child(0)->isExpanded());
  EXPECT_EQ(view.SelectedItem(), &nodes.Item("/r/a/a1/"));
  // Long enough for either pending KeySelect to have fired, had it not been dropped.
  QTest::qWait(3 * QtTreeView::kKeyRestMs);
  EXPECT_EQ(keySelects, 0);
}

TEST_F(QtTreeViewInputTest, TheRightButtonKeepsTheSelectionAndAsksForTheMenu) {
  AddSample();
  view.expandAll();
  view.setCurrentIndex(TopNode(view)->child(1));  // b
  std::vector<TreeNode*> menus;
  std::vector<QPoint> places;
  QObject::connect(&view, &QtTreeView::ContextMenu, [&](TreeNode& node, QPoint global) {
    menus.push_back(&node);
    places.push_back(global);
  });
  int clicks = 0;
  QObject::connect(&view, &QtTreeView::NodeClick, [&] { ++clicks; });
  const QPoint at = CentreOf("/r/c/");
  // Press and release go to the viewport, which receives the mouse events of an item view and uses
  // the same coordinates as CentreOf.
  QTest::mousePress(view.viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(view.viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseDClick(view.viewport(), Qt::RightButton, Qt::NoModifier, CentreOf("/r/a/"));
  EXPECT_TRUE(TopNode(view)->child(0)->isExpanded()) << "a right double-click neither closes";
  QTest::mouseDClick(view.viewport(), Qt::RightButton, Qt::NoModifier, CentreOf("/r/"));
  EXPECT_TRUE(TopNode(view)->isExpanded()) << "nor opens";
  EXPECT_EQ(view.SelectedItem(), &nodes.Item("/r/b/"));
  EXPECT_EQ(clicks, 0);
  menus.clear();  // whether the platform sent a menu event with the press is its own affair
  // Sent by hand, so that the number of menus does not depend on the platform. The pointer is over
  // c while b is selected: the menu must be for c and the selection must stay on b.
  QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
  QApplication::sendEvent(view.viewport(), &byMouse);
  // The menu key asks for the selected node's menu.
  QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
  QApplication::sendEvent(view.viewport(), &byKey);
  // One menu for each event sent by hand: the mouse names the node under it, while the key, whose
  // position is not on b, names the selected b.
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0], &nodes.Item("/r/c/"));
  EXPECT_EQ(menus[1], &nodes.Item("/r/b/"));
  EXPECT_EQ(places[0], view.viewport()->mapToGlobal(at));
  EXPECT_EQ(view.SelectedItem(), &nodes.Item("/r/b/"));
}

TEST_F(QtTreeViewInputTest, OnlyATextThatIsCutOffShowsAsATooltip) {
  const QString name = QStringLiteral("A folder with a really rather long name indeed [1,234.5 mb]");
  Add({}, kTop, "/r/", "r [3 bytes]");
  Add("/r/", kChild, "/r/long/", name);
  view.expandAll();
  // Sends a help event at the node's centre and returns the tooltip shown, or an empty string if
  // none came up. The old tip must be gone first, or it would be taken for a new one.
  const auto tipAt = [&](const QString& key) {
    // A tooltip hides after a short delay: let the last one go first.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    const QPoint at = CentreOf(key);
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // Without this the test would prove nothing: the name has to be wider than the viewport to be
  // cut off.
  ASSERT_GT(view.fontMetrics().horizontalAdvance(name), view.viewport()->width());
  EXPECT_EQ(tipAt("/r/long/"), name);
  EXPECT_EQ(tipAt("/r/"), QString());
  // Wide enough for the whole text: no tooltip.
  view.resize(view.fontMetrics().horizontalAdvance(name) + 120, 497);
  // Lets the layout follow the new size before CentreOf asks for the row's place. The 120 pixels
  // extra leave room for the indentation beside the text.
  QApplication::processEvents();
  EXPECT_EQ(tipAt("/r/long/"), QString());
}

}  // namespace
