/*
 * Builds real folders in a temporary tree, lets cNodePopulater scan them, and checks the nodes a
 * QtTreeView then holds: keys, texts, tags, placeholders and marks. SetRoot comes first, then
 * PopulateNode for the root, then deeper folders one level at a time. Some tests change the disk
 * between the scan and the expansion, to check that the tree shows what is there now. Two tests
 * pass a lister of their own, one to serve the tree as "/" and one to refuse folders by name.
 */
#include <gtest/gtest.h>

#include <QIcon>

#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "ChildTexts.h"
#include "cNodePopulaterPeer.h"
#include "CountingLister.h"
#include "FileName.h"
#include "ParallelSlices.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "QtTreeView.h"
#include "ShownText.h"
#include "TempTree.h"

namespace {

// Serves the real file system with "/" standing for a temporary tree, so the root folder
// can be chosen without scanning the machine.
class RootMappingLister : public PosixDirectoryLister {
 public:
  // The root must come without its trailing slash, because the names put after it start with one.
  explicit RootMappingLister(QByteArray root) : root_(std::move(root)) {}
  // Only a path opened without a parent folder gets the prefix; a name opened relative to an open
  // folder is already inside the tree.
  int Open(int parent, const char* name) override {
    if (parent != kNoFolder) {
      return PosixDirectoryLister::Open(parent, name);
    }
    // The joined path is a temporary that lives until Open returns, so the pointer stays valid for
    // the call.
    return PosixDirectoryLister::Open(parent, (root_ + name).constData());
  }

 private:
  QByteArray root_;
};

class PopulaterTree : public ::testing::Test {
 protected:
  // The order matters: the view is set before anything is scanned, and PopulateNode relies on the
  // scan made by SetRoot.
  void Start(cNodePopulater& populater, const QString& root) {
    populater.SetoTreeView(&view);
    populater.SetScanThreads(2);
    populater.SetRoot(root);
    populater.PopulateNode(root);
  }
  // Finds a node by its path below the temporary root, trailing slash included, as in "Music/".
  // The node must already have been added by populating its parent.
  TreeNode& Node(const QByteArray& relative) { return view.Nodes().Item(FileName::FromBytes(tree.Root() + relative)); }

  TempTree tree;
  // Declared before the populater, so it is destroyed after the populater that was given its
  // address.
  QtTreeView view;
  cNodePopulater populater{PosixDirectoryLister::Shared(), PosixScanPolicy::Shared()};
};

TEST_F(PopulaterTree, FolderWithoutSubfoldersGivesOneNode) {
  tree.File("only", 1536);
  Start(populater, tree.RootKey());
  ASSERT_EQ(view.Nodes().Count(), 1);
  TreeNode& root = view.Nodes().Item(1);
  EXPECT_EQ(root.Key(), tree.RootKey());
  EXPECT_EQ(root.Text(), Iso(cNodePopulaterPeer::GetFolderName(tree.RootKey())) + InUserLocale(" [1.5 kb]"));
  // The tag holds the plain byte count, 1536, while the text shows 1536 / 1024 = 1.5 kb.
  EXPECT_EQ(root.Tag(), QStringLiteral("1536"));
  EXPECT_EQ(root.Children(), 0);
  // Populating marks the folder as done even though it had no subfolders to add.
  EXPECT_TRUE(cNodePopulaterPeer::Populated(populater).Item(tree.RootKey()));
}

TEST_F(PopulaterTree, LevelsGrowOnceThroughThePlaceholder) {
  tree.Folder("Music");
  tree.Folder("Music/Rock");
  tree.Folder("Music/rock");
  tree.File("Music/Rock/song", 2048);
  tree.Folder("Music/Rock/Live");
  tree.Folder("docs");
  tree.File("docs/a", 100);
  // A real folder named like the placeholder must stay an ordinary node, told apart by its size
  // text.
  tree.Folder("FILLER");
  Start(populater, tree.RootKey());

  TreeNode& root = view.Nodes().Item(1);
  // The order ignores case: by code point, "FILLER" and "Music" would come before "docs".
  EXPECT_EQ(ChildTexts(root),
            (QStringList{Iso("docs") + InUserLocale(" [100 bytes]"), Iso("FILLER") + InUserLocale(" [0 bytes]"),
                         Iso("Music") + InUserLocale(" [2.0 kb]")}));
  EXPECT_EQ(root.Child()->Key(), tree.RootKey() + "docs/");
  EXPECT_EQ(Node("docs/").Children(), 0);
  EXPECT_EQ(Node("FILLER/").Children(), 0);
  // Music has subfolders, so until it is expanded a single placeholder child stands in for them.
  EXPECT_EQ(ChildTexts(Node("Music/")), QStringList{"FILLER"});
  EXPECT_EQ(Node("Music/").Tag(), QStringLiteral("2048"));

  // The second round expands a node that is already populated, which must not add its children
  // again.
  for (int round = 0; round < 2; ++round) {
    populater.ExpandNode(Node("Music/"));
    EXPECT_EQ(ChildTexts(Node("Music/")),
              (QStringList{Iso("Rock") + InUserLocale(" [2.0 kb]"), Iso("rock") + InUserLocale(" [0 bytes]")}))
        << round;
  }
  EXPECT_EQ(ChildTexts(Node("Music/Rock/")), QStringList{"FILLER"});
  // Rock and rock differ only in case, so keys must keep the case for both nodes to exist.
  EXPECT_EQ(Node("Music/rock/").Key(), tree.RootKey() + "Music/rock/");
  populater.ExpandNode(Node("docs/"));  // no children: nothing happens
  // Without a placeholder there is nothing to expand, so docs is never marked as populated.
  EXPECT_FALSE(cNodePopulaterPeer::Populated(populater).Item(tree.RootKey() + "docs/"));
}

TEST_F(PopulaterTree, ChangesAfterTheScanNeverStopTheTree) {
  tree.Folder("gone");
  tree.Folder("gone/a");
  tree.Folder("gone/b");
  tree.Folder("grows");
  tree.Folder("grows/old");
  Start(populater, tree.RootKey());

  // The scan saw both subfolders, so gone/ has a placeholder; expanding it must remove that and
  // add nothing.
  tree.Remove("gone/a");
  tree.Remove("gone/b");
  populater.ExpandNode(Node("gone/"));
  EXPECT_EQ(Node("gone/").Children(), 0);
  EXPECT_TRUE(cNodePopulaterPeer::Populated(populater).Item(tree.RootKey() + "gone/"));

  // A folder made after the scan is measured when its parent is populated.
  tree.Folder("grows/new");
  // The file lies two levels below grows/, so new/ shows its size only if the late measurement
  // goes all the way down: 3000 / 1024 gives 2.9 kb.
  tree.Folder("grows/new/deeper");
  tree.File("grows/new/deeper/f", 3000);
  populater.ExpandNode(Node("grows/"));
  EXPECT_EQ(ChildTexts(Node("grows/")),
            (QStringList{Iso("new") + InUserLocale(" [2.9 kb]"), Iso("old") + InUserLocale(" [0 bytes]")}));
  // This works only if the late folder got a placeholder of its own when its parent was populated.
  populater.ExpandNode(Node("grows/new/"));
  EXPECT_EQ(ChildTexts(Node("grows/new/")), QStringList{Iso("deeper") + InUserLocale(" [2.9 kb]")});
}

TEST_F(PopulaterTree, TheRootFolderGivesChildKeysBelowSlash) {
  tree.Folder("usr");
  tree.Folder("usr/lib");
  tree.File("usr/lib/x", 10);
  tree.Folder("home");
  // With a root of "/tmp/x/", chopping one byte gives "/tmp/x", and "/usr/" then opens
  // "/tmp/x/usr/".
  RootMappingLister lister(tree.Root().chopped(1));
  cNodePopulater atRoot(lister, PosixScanPolicy::Shared());
  Start(atRoot, QStringLiteral("/"));

  TreeNode& root = view.Nodes().Item(1);
  EXPECT_EQ(root.Text(), Iso("/") + InUserLocale(" [10 bytes]"));
  EXPECT_EQ(root.Key(), QStringLiteral("/"));
  ASSERT_EQ(root.Children(), 2);
  // The root key already ends in a slash, so a child key must not start with two.
  EXPECT_EQ(root.Child()->Key(), QStringLiteral("/home/"));
  EXPECT_EQ(root.Child()->Next()->Key(), QStringLiteral("/usr/"));
  atRoot.ExpandNode(view.Nodes().Item(QStringLiteral("/usr/")));
  EXPECT_EQ(view.Nodes().Item(QStringLiteral("/usr/lib/")).Text(), Iso("lib") + InUserLocale(" [10 bytes]"));
}

}  // namespace

namespace {

// A folder that could not be read shows why; each folder above it shows how many below it
// could not be read; the node texts stay "name [size]".
TEST(PopulaterMarks, UnreadFoldersAndTheirAncestorsAreMarked) {
  TempTree tree;
  for (const char* folder : {"p", "p/locked", "p/fine", "p/also", "q"}) {
    tree.Folder(folder);
  }
  tree.File("p/fine/f", 10);
  CountingLister lister;
  // Folders are refused by their bare name, not by path.
  lister.denied = {"locked", "also"};
  QtTreeView view;
  cNodePopulater populater(lister, PosixScanPolicy::Shared());
  populater.SetoTreeView(&view);
  populater.SetRoot(tree.RootKey());
  populater.PopulateNode(tree.RootKey());
  const QString p = FileName::FromBytes(tree.Root() + "p/");
  // Adds the nodes of the three folders below p/, which the cases look up by key.
  populater.PopulateNode(p);
  // Both unread folders lie in p/, yet the root also reports 2: the count covers every depth, not
  // just direct children.
  const struct {
    QByteArray folder;
    FolderMark mark;
    const char* note;
  } cases[] = {
      {"", FolderMark::Incomplete, "incomplete: 2 folders below could not be read"},
      {"p/", FolderMark::Incomplete, "incomplete: 2 folders below could not be read"},
      {"p/locked/", FolderMark::Unread, "could not be read: Permission denied"},
      {"p/fine/", FolderMark::None, ""},
      {"q/", FolderMark::None, ""},
  };
  for (const auto& c : cases) {
    TreeNode& node = view.Nodes().Item(FileName::FromBytes(tree.Root() + c.folder));
    EXPECT_EQ(node.Mark(), c.mark) << c.folder.constData();
    EXPECT_EQ(node.Note(), QString::fromUtf8(c.note)) << c.folder.constData();
    EXPECT_TRUE(node.Text().endsWith(QLatin1Char(']'))) << c.folder.constData();
  }
  // Each unread folder counts once here, though two ancestors each report both.
  EXPECT_EQ(populater.UnreadFolders(), 2u);
  // The widget shows the mark as the node's icon and says it to a screen reader.
  const QModelIndex item = view.IndexOf(view.Nodes().Item(FileName::FromBytes(tree.Root() + "p/locked/")));
  ASSERT_TRUE(item.isValid());
  EXPECT_FALSE(item.data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_EQ(item.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("could not be read: Permission denied"));
}

// A folder of many subfolders takes its children from the scan's records while its listing
// names just those folders; once a folder came, went or was renamed since the scan, the
// listing decides as for any folder. Either way the tree shows the folders now there, by
// name, with their sizes and placeholders, and the folder's total follows.
TEST_F(PopulaterTree, WideFolderShowsTheFoldersNowThere) {
  // Tied to kParallelFrom, so the folder stays 40 above that limit if the constant changes.
  constexpr int kCount = static_cast<int>(kParallelFrom) + 40;
  // Letter case alternates; the number alone orders the names without regard to case.
  const auto nameOf = [](int i) { return (i % 2 == 0 ? "Sub" : "sub") + QByteArray::number(i).rightJustified(5, '0'); };
  // Every seventh folder holds bytes: 0 gives 1, 14 gives 15, 15 gives none. Adding 1 keeps folder
  // 0 from being empty.
  const auto bytesOf = [](int i) { return i % 7 == 0 ? i + 1 : 0; };
  std::vector<int> order(kCount);
  std::iota(order.begin(), order.end(), 0);
  // Creates the folders out of name order, with a fixed seed so that runs repeat.
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  // The map's own order is the order expected in the tree, since its keys are lower-case.
  std::map<QByteArray, std::pair<std::int64_t, bool>> expected;  // by lower-case name: bytes, has subfolders
  // Leads from the lower-case key back to the spelling on disk, "sub00014" to "Sub00014".
  std::map<QByteArray, QByteArray> names;
  tree.Folder("wide");
  for (const int i : order) {
    const QByteArray name = nameOf(i);
    tree.Folder("wide/" + name);
    if (bytesOf(i) != 0) {
      tree.File("wide/" + name + "/f", bytesOf(i));
    }
    if (i % 100 == 0) {
      tree.Folder("wide/" + name + "/inner");
    }
    expected[name.toLower()] = {bytesOf(i), i % 100 == 0};
    names[name.toLower()] = name;
  }
  // Each case scans the tree anew, then changes it.
  enum class Change { None, Removed, Renamed };
  // The cases share the disk and the expected map, so folder 14 is still gone when the third case
  // scans.
  const struct {
    Change change;
    bool fromRecords;
  } cases[] = {{Change::None, true}, {Change::Removed, false}, {Change::Renamed, false}};
  for (const auto& c : cases) {
    QtTreeView shown;
    cNodePopulater wide{PosixDirectoryLister::Shared(), PosixScanPolicy::Shared()};
    wide.SetoTreeView(&shown);
    wide.SetScanThreads(2);
    wide.SetRoot(tree.RootKey());
    wide.PopulateNode(tree.RootKey());
    // Fits only numbers divisible by 7 and not by 100, whose folder holds just the file f.
    const auto remove = [&](int i) {
      tree.Remove("wide/" + nameOf(i) + "/f");
      tree.Remove("wide/" + nameOf(i));
      expected.erase(nameOf(i).toLower());
    };
    if (c.change == Change::Removed) {
      remove(14);
    }
    if (c.change == Change::Renamed) {  // as many folders as at the scan, one name new
      // One folder goes and one comes, so comparing counts alone would not notice the change.
      remove(21);
      tree.Folder("wide/new00050");
      tree.File("wide/new00050/f", 123);
      expected["new00050"] = {123, false};
      names["new00050"] = "new00050";
    }
    const QString key = tree.RootKey() + "wide/";
    TreeNode& node = shown.Nodes().Item(key);
    ASSERT_EQ(ChildTexts(node), QStringList{"FILLER"});
    // The placeholder is taken out by hand because the next call bypasses ExpandNode.
    shown.Nodes().Remove(node.Child()->Index());
    EXPECT_EQ(cNodePopulaterPeer::PopulateFromRecords(wide, key), c.fromRecords) << static_cast<int>(c.change);
    if (!c.fromRecords) {
      EXPECT_EQ(node.Children(), 0) << "declined, it changed nothing";
      wide.PopulateNode(key);
    }

    // Must stop the test on a mismatch, or the loop below could move past the end of the map.
    ASSERT_EQ(node.Children(), static_cast<int>(expected.size())) << static_cast<int>(c.change);
    std::int64_t total = 0;
    auto want = expected.begin();
    for (TreeNode* child = node.Child(); child != nullptr; child = child->Next(), ++want) {
      const QString name = QString::fromLatin1(names[want->first]);
      // The " [" after the name makes sure the whole name matches, not just its beginning.
      ASSERT_TRUE(child->Text().startsWith(Iso(name) + " [")) << child->Text().toStdString() << " for " << name.toStdString();
      EXPECT_EQ(child->Key(), key + name + "/");
      EXPECT_EQ(child->Tag(), QString::number(want->second.first)) << name.toStdString();
      EXPECT_EQ(ChildTexts(*child), want->second.second ? QStringList{"FILLER"} : QStringList{}) << name.toStdString();
      total += want->second.first;
    }
    // Losing folder 14 lowers the total by 15; replacing folder 21 raises it by 123 - 22 = 101.
    EXPECT_EQ(node.Tag(), QString::number(total)) << static_cast<int>(c.change);
  }
}

}  // namespace
