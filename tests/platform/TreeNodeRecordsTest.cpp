#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QIcon>

#include <vector>

#include "DisplayText.h"
#include "FileName.h"
#include "KeyError.h"
#include "QtTreeView.h"
#include "ShownText.h"

namespace {

// Folder nodes given by name and size: the tree makes their keys, texts and Tags.
class TreeNodeRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    view.Nodes().Add({}, TreeRelationship::None, "/r/", "r [3 bytes]");
    view.Nodes().Item(1).SetTag("3");
  }

  static NewTreeNode Folder(const QString& name, unsigned __int128 bytes, bool filler = false) {
    NewTreeNode node;
    node.name = name;
    node.bytes = bytes;
    node.filler = filler;
    return node;
  }

  struct Given {
    QByteArray name;
    unsigned __int128 bytes;
    bool filler = false;
  };
  // Adds `given` below `relative` by their names as text (AddChildren) or as bytes
  // (AddFolders): the two ways give the same nodes.
  void AddBy(bool bytes, const QString& relative, const std::vector<Given>& given) {
    if (!bytes) {
      std::vector<NewTreeNode> batch;
      for (const Given& each : given) {
        batch.push_back(Folder(FileName::FromBytes(each.name), each.bytes, each.filler));
      }
      nodes.AddChildren(relative, std::move(batch));
      return;
    }
    std::vector<NewFolderNode> batch;
    for (const Given& each : given) {
      batch.push_back({each.name, static_cast<std::uint64_t>(each.bytes), static_cast<std::uint64_t>(each.bytes >> 64),
                       each.filler});
    }
    nodes.AddFolders(relative, std::move(batch));
  }

  QtTreeView view;
  TreeNodeCollection& nodes = view.Nodes();
};

TEST_F(TreeNodeRecords, AFolderByNameAndSizeReadsAsIfGivenWhole) {
  const unsigned __int128 huge = (static_cast<unsigned __int128>(1) << 100) + 7;  // past 2^64
  for (const bool bytes : {false, true}) {
    SCOPED_TRACE(bytes ? "by bytes" : "by text");
    nodes.Clear();
    SetUp();
    AddBy(bytes, "/r/", {{"a", 1536, true}, {"caf\xC3\xA9", 0}, {"bad\xFF", 10} /* an undecodable byte */, {"huge", huge}});

    ASSERT_EQ(nodes.Count(), 6);
    TreeNode& a = nodes.Item("/r/a/");
    EXPECT_EQ(a.Key(), "/r/a/");
    EXPECT_EQ(a.Text(), DisplayText::NodeText(u"a", 1536));
    EXPECT_EQ(a.Tag(), "1536");
    EXPECT_EQ(a.Bytes(), std::optional<unsigned __int128>(1536));
    EXPECT_EQ(a.Index(), 2);
    ASSERT_EQ(a.Children(), 1);
    EXPECT_EQ(a.Child()->Text(), "FILLER");
    EXPECT_EQ(a.Child()->Key(), "");
    EXPECT_EQ(a.Child()->Index(), 3);
    EXPECT_EQ(a.Next(), &nodes.Item(QString::fromUtf8("/r/caf\xC3\xA9/")));
    EXPECT_EQ(nodes.Item(QString::fromUtf8("/r/caf\xC3\xA9/")).Tag(), "0");
    // The key keeps the name's bytes; the shown text has U+FFFD for the undecodable one.
    const QString bad = QStringLiteral("/r/bad") + QChar(0xDCFF) + '/';
    EXPECT_EQ(nodes.Item(bad).Key(), bad);
    EXPECT_TRUE(view.IndexOf(nodes.Item(bad)).data().toString().contains(QChar(0xFFFD)));
    // Every digit of a size past 2^64.
    EXPECT_EQ(nodes.Item("/r/huge/").Tag(), "1267650600228229401496703205383");
    // The same node is the same object, however it is reached.
    EXPECT_EQ(&nodes.Item(2), &a);
    EXPECT_EQ(nodes.Item(1).Child(), &a);
    EXPECT_EQ(view.NodeAt(view.IndexOf(a)), &a);
  }
}

TEST_F(TreeNodeRecords, KeysMadeFromTheParentsAreFoundAndRefusedTwice) {
  for (const bool bytes : {false, true}) {
    SCOPED_TRACE(bytes ? "by bytes" : "by text");
    nodes.Clear();
    SetUp();
    AddBy(bytes, "/r/", {{"a", 1, true}});
    nodes.Remove(nodes.Item("/r/a/").Child()->Index());
    AddBy(bytes, "/r/a/", {{"b", 1}});
    EXPECT_EQ(nodes.Item("/r/a/b/").Key(), "/r/a/b/");
    EXPECT_THROW(nodes.Item("/r/b/"), KeyError);
    // A name already there, by name or by a whole key, stops the batch where it stands.
    EXPECT_THROW(AddBy(bytes, "/r/", {{"c", 1}, {"a", 2}, {"d", 1}}), KeyError);
    EXPECT_EQ(nodes.Item(1).Children(), 2);
    EXPECT_EQ(nodes.Item("/r/c/").Index(), 4);
    EXPECT_THROW(nodes.Add("/r/", TreeRelationship::Child, "/r/c/", "c again"), KeyError);
    EXPECT_EQ(nodes.Count(), 4);
    nodes.Add("/r/", TreeRelationship::Child, "/r/given/", "given");
    EXPECT_THROW(AddBy(bytes, "/r/", {{"given", 1}}), KeyError);
    EXPECT_THROW(AddBy(bytes, "/q/", {{"e", 1}}), KeyError) << "a missing parent";
    EXPECT_EQ(nodes.Count(), 5);
  }
}

TEST_F(TreeNodeRecords, ATagOrTextSetLaterReplacesWhatWasMade) {
  std::vector<NewTreeNode> batch;
  batch.push_back(Folder("a", 100));
  nodes.AddChildren("/r/", std::move(batch));
  TreeNode& a = nodes.Item("/r/a/");
  const QString text = a.Text();
  // A new size leaves the text as it was until the text is set too.
  a.SetTag("250");
  EXPECT_EQ(a.Tag(), "250");
  EXPECT_EQ(a.Bytes(), std::optional<unsigned __int128>(250));
  EXPECT_EQ(a.Text(), text);
  a.SetText("a [250 bytes]");
  EXPECT_EQ(a.Text(), "a [250 bytes]");
  EXPECT_EQ(view.IndexOf(a).data().toString(), "a [250 bytes]");
  // A Tag that is not a whole number in plain digits is kept as it is, and is no number.
  for (const char* tag : {"007", "-1", "1e3", "x", ""}) {
    a.SetTag(tag);
    EXPECT_EQ(a.Tag(), tag);
    EXPECT_EQ(a.Bytes(), std::nullopt) << tag;
  }
}

TEST_F(TreeNodeRecords, ChildrenAreHandedOverInTheirOrderWithoutANodeEach) {
  std::vector<NewTreeNode> batch;
  batch.push_back(Folder("a", 5, true));
  batch.push_back(Folder("b", 0));
  nodes.AddChildren("/r/", std::move(batch));
  nodes.Add("/r/", TreeRelationship::Child, "/r/given/", "given [1 bytes]").SetTag("12x");
  nodes.Add("/r/", TreeRelationship::Child, {}, "FILLER");
  nodes.Item("/r/b/").SetMark(FolderMark::Unread, "could not be read");
  std::vector<TreeChild> seen;
  nodes.ForEachChild(nodes.Item(1), [&](const TreeChild& child) { seen.push_back(child); });
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].key, "/r/a/");
  EXPECT_EQ(seen[0].name, "a");
  EXPECT_EQ(seen[0].bytes, std::optional<unsigned __int128>(5));
  EXPECT_FALSE(seen[0].placeholder);
  EXPECT_EQ(seen[1].note, "could not be read");
  EXPECT_EQ(seen[2].key, "/r/given/");
  EXPECT_EQ(seen[2].name, "given");
  EXPECT_EQ(seen[2].bytes, std::nullopt);
  EXPECT_EQ(seen[2].tag, "12x");
  EXPECT_TRUE(seen[3].placeholder);
  // The same as the walk along Child and Next that any tree answers.
  std::vector<QString> walked;
  for (TreeNode* child = nodes.Item(1).Child(); child != nullptr; child = child->Next()) {
    walked.push_back(child->Key());
  }
  EXPECT_EQ(walked, (std::vector<QString>{"/r/a/", "/r/b/", "/r/given/", ""}));
}

// What the model gives each role: the shown text, the mark's icon, its meaning as the
// tooltip and as what a screen reader reads after the text.
TEST_F(TreeNodeRecords, TheModelAnswersEveryRoleFromTheRecord) {
  std::vector<NewTreeNode> batch;
  batch.push_back(Folder("a", 2048));
  nodes.AddChildren("/r/", std::move(batch));
  const QModelIndex a = view.IndexOf(nodes.Item("/r/a/"));
  EXPECT_EQ(a.data(Qt::DisplayRole).toString(), DisplayText::NodeText(u"a", 2048));
  // Spoken, not shown: the unit a word, no brackets or direction marks.
  EXPECT_EQ(a.data(Qt::AccessibleTextRole).toString(), NumbersInUserLocale(QStringLiteral("a, 2.0 kilobytes")));
  EXPECT_FALSE(a.data(Qt::DecorationRole).isValid());
  EXPECT_FALSE(a.data(Qt::ToolTipRole).isValid());
  EXPECT_FALSE(a.data(Qt::AccessibleDescriptionRole).isValid());
  nodes.Item("/r/a/").SetMark(FolderMark::Incomplete, "incomplete: 1 folder below could not be read");
  EXPECT_FALSE(a.data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_EQ(a.data(Qt::ToolTipRole).toString(), "incomplete: 1 folder below could not be read");
  EXPECT_EQ(a.data(Qt::AccessibleDescriptionRole).toString(), "incomplete: 1 folder below could not be read");
  EXPECT_EQ(view.model()->rowCount(), 1);
  EXPECT_EQ(view.model()->rowCount(view.model()->index(0, 0)), 1);
  EXPECT_EQ(view.model()->parent(a), view.model()->index(0, 0));
}

}  // namespace
