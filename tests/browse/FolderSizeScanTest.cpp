/*
 * Checks how cNodePopulater measures and lists folders, using real directories built in a
 * TempTree. Each test makes its tree first, then either scans from the root and reads back the
 * stored records, or asks for the subfolder names of single folders. The populater reads through a
 * CountingLister, which can refuse folders by name and tracks how many listings are open, so
 * failures and descriptor use can be checked as well. A folder's key is its path ending in "/".
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "cNodePopulaterPeer.h"
#include "CountingLister.h"
#include "FileName.h"
#include "PosixScanPolicy.h"
#include "QtTreeView.h"
#include "ShownText.h"
#include "TempTree.h"

namespace {

// The populater is built from the lister, so the lister must stay declared above it: members are
// constructed in declaration order.
class FolderSizeScan : public ::testing::Test {
 protected:
  TempTree tree;
  CountingLister lister;
  cNodePopulater populater{lister, PosixScanPolicy::Shared()};

  // Returns the total in bytes and sets hasSub for the root. Call it before Record, which only
  // looks up what a scan has stored.
  double Scan(bool& hasSub) { return cNodePopulaterPeer::GetFolderSize(populater, tree.RootKey(), hasSub); }
  // Takes a path below the root, ending in "/" as keys do; an empty path means the root itself.
  // The result is empty when no record has that key.
  std::optional<QString> Record(const QByteArray& relative) {
    return cNodePopulaterPeer::FolderInfo(populater).Record(FileName::FromBytes(tree.Root() + relative));
  }
};

TEST_F(FolderSizeScan, RecordsFollowTheEntryRules) {
  tree.Folder("empty");
  tree.Folder("files");
  tree.File("files/a", 10);
  tree.File("files/b", 20);
  tree.Folder("holder");
  tree.Folder("holder/sub");
  tree.File(".profile", 7);
  tree.Folder(".cache");
  tree.File(".cache/inside", 1000);
  tree.Folder("big");
  // Neither size fits a signed 32-bit integer, and the next one exceeds an unsigned one too, so a
  // narrowed total would show up.
  tree.File("big/three", 3000000000LL);
  tree.File("big/five", 5000000000LL);
  tree.Folder("Music");
  tree.File("Music/x", 1);
  tree.Folder("music");
  tree.File("music/y", 2);
  tree.Folder("bad\xff name");
  tree.File("bad\xff name/z", 5);
  tree.Link("files/a", "filelink");     // counts its own 7 bytes
  tree.Link("nowhere", "dangling");     // counts its own 7 bytes
  tree.Link("../files", "holder/tofiles");  // a link to a folder: its own 8 bytes, not walked

  bool hasSub = false;
  const double total = Scan(hasSub);

  // A record is one digit, 1 with subfolders and 0 without, followed by the size in bytes of
  // everything below. "holder/" gives "18": it has a subfolder, and its link counts 8 bytes.
  // "files/" gives "030": no subfolder, 10 + 20 bytes.
  struct Case {
    QByteArray folder;
    const char* record;
  } cases[] = {
      // Hidden entries count like any other: ".profile" adds 7 bytes, ".cache" is a subfolder.
      {"", "18000001067"}, {"empty/", "00"},        {"files/", "030"},
      {"holder/", "18"},   {"holder/sub/", "00"},
      {"big/", "08000000000"}, {"Music/", "01"},    {"music/", "02"},
      {"bad\xff name/", "05"}, {".cache/", "01000"},
  };
  for (const Case& c : cases) {
    const std::optional<QString> record = Record(c.folder);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(record) << c.folder.constData();
    EXPECT_EQ(*record, QString::fromLatin1(c.record)) << c.folder.constData();
  }
  EXPECT_FALSE(Record("holder/tofiles/"));
  // 8,000,000,000 in big, 1,000 in .cache, 30 in files, 8 in holder, 7 in .profile, 7 for each of
  // the two links at the root, and 1, 2 and 5 in the last three folders.
  EXPECT_EQ(total, 8000001067.0);
  EXPECT_TRUE(hasSub);
  // The root and nine folders below it; links add no record. Positions count from 1, so the last
  // record's position equals the count.
  EXPECT_EQ(cNodePopulaterPeer::FolderInfo(populater).Count(), 10);
  // Post-order: the root's record is the last one stored.
  EXPECT_EQ(cNodePopulaterPeer::FolderInfo(populater).Position(tree.RootKey()), 10);
  EXPECT_LT(cNodePopulaterPeer::FolderInfo(populater).Position(tree.RootKey() + "holder/sub/"),
            cNodePopulaterPeer::FolderInfo(populater).Position(tree.RootKey() + "holder/"));
}

TEST_F(FolderSizeScan, UnlistableFoldersCountAsEmptySubfoldersAndAreMarked) {
  tree.Folder("open");
  tree.File("open/f", 40);
  tree.Folder("open/locked");
  tree.File("open/locked/hidden", 1000);
  tree.Folder("open/fine");
  tree.File("open/fine/g", 2);

  lister.denied.insert("locked");
  bool hasSub = false;
  // 40 + 2: the 1000 bytes inside the locked folder are never seen, yet that folder still makes
  // "open/" one with subfolders, hence the leading 1 in its record.
  EXPECT_EQ(Scan(hasSub), 42.0);
  EXPECT_EQ(*Record("open/"), QStringLiteral("142"));
  EXPECT_EQ(*Record("open/locked/"), QStringLiteral("00"));
  EXPECT_EQ(*Record("open/fine/"), QStringLiteral("02"));
  // The folder that could not be read, and every folder above it, are marked.
  for (const char* folder : {"", "open/", "open/locked/"}) {
    EXPECT_TRUE(populater.FolderIncomplete(FileName::FromBytes(tree.Root() + folder))) << folder;
  }
  EXPECT_FALSE(populater.FolderIncomplete(FileName::FromBytes(tree.Root() + "open/fine/")));
  QStringList names;
  EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(populater, FileName::FromBytes(tree.Root() + "open/locked/"), names), 0);
  EXPECT_EQ(lister.open.load(), 0) << "every listing that was opened is closed";
}

// The count below is the root, "deep" and 3,000 levels. The limit on open listings is far below
// that depth, so a scan that kept one open per level would fail here.
TEST_F(FolderSizeScan, DeepChainScansWithBoundedDescriptors) {
  tree.Folder("deep");
  tree.File("deep/top", 1);
  const QByteArray chain = tree.Chain("deep", "level-of-a-deep-chain", 3000, 123);
  ASSERT_GT(chain.size(), 4096 * 10);

  bool hasSub = false;
  EXPECT_EQ(Scan(hasSub), 124.0);
  EXPECT_EQ(cNodePopulaterPeer::FolderInfo(populater).Count(), 3002);
  EXPECT_EQ(*Record("deep/" + chain), QStringLiteral("0123"));
  EXPECT_LE(lister.maxOpen.load(), 70);
  EXPECT_EQ(lister.open.load(), 0);

  // A folder whose key is far longer than PATH_MAX can still be listed.
  const QByteArray last = "level-of-a-deep-chain/";
  // Cutting the last name and its slash off the chain leaves the key of the deepest folder's
  // parent.
  const QString parentKey = FileName::FromBytes(tree.Root() + "deep/" + chain.left(chain.size() - last.size()));
  QStringList names;
  EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(populater, parentKey, names), 1);
  EXPECT_EQ(names, QStringList{QStringLiteral("level-of-a-deep-chain")});
}

TEST_F(FolderSizeScan, GetSubFoldersSortsCaseBlindAndLeavesArrayWhenNone) {
  tree.Folder("beta");
  tree.Folder("Alpha");
  tree.Folder("gamma");
  tree.File("file", 3);
  tree.Folder(".dot");
  tree.Link("gamma", "zeta-link");  // a link, not a folder
  tree.Folder("beta/only-files");
  tree.File("beta/only-files/f", 1);

  QStringList names;
  EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(populater, tree.RootKey(), names), 4);
  EXPECT_EQ(names, (QStringList{".dot", "Alpha", "beta", "gamma"}));

  // With nothing to list, whether the folder holds only files or does not exist, the call returns
  // 0 and leaves the caller's list alone.
  QStringList untouched{"kept"};
  const QString filesOnly = FileName::FromBytes(tree.Root() + "beta/only-files/");
  EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(populater, filesOnly, untouched), 0);
  EXPECT_EQ(untouched, QStringList{"kept"});
  EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(populater, tree.RootKey() + "missing/", untouched), 0);
  EXPECT_EQ(untouched, QStringList{"kept"});
}

// The byte E9 alone is not valid UTF-8. The key must turn back into that exact byte to reach the
// folder again, while the displayed name shows U+FFFD and cannot be used for that.
TEST_F(FolderSizeScan, NonUtf8NameIsListedAgainByItsKey) {
  tree.Folder("caf\xe9");
  tree.Folder("caf\xe9/inner");
  QStringList names;
  ASSERT_EQ(cNodePopulaterPeer::GetSubFolders(populater, tree.RootKey(), names), 1);
  EXPECT_EQ(FileName::ToBytes(names[0]), QByteArray("caf\xe9"));
  EXPECT_EQ(FileName::ForDisplay(names[0]), QString::fromUtf8("caf\uFFFD"));
  QStringList inner;
  EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(populater, tree.RootKey() + names[0] + "/", inner), 1);
}

// A wide folder: every child is listed, sorted without regard to case and added to the
// tree under its parent, in order. The children are made in shuffled order, so the
// directory's own order does not give the right one. The 100,000-child figure is
// bench/tree_bench's; this size keeps the test quick.
TEST_F(FolderSizeScan, WideFolderListsSortsAndAddsEveryChild) {
  constexpr int kChildren = 5000;
  tree.Folder("wide");
  std::vector<int> order(kChildren);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(14));
  // Zero padding makes text order equal number order: "sub00002" sorts before "sub00010", where
  // "sub2" would sort after "sub10".
  const auto nameOf = [](int i) { return "sub" + QByteArray::number(i).rightJustified(5, '0'); };
  const int wide = ::open((tree.Root() + "wide").constData(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(wide, 0);
  for (const int i : order) {
    ASSERT_EQ(::mkdirat(wide, nameOf(i).constData(), 0755), 0);
  }
  ::close(wide);

  QStringList names;
  ASSERT_EQ(cNodePopulaterPeer::GetSubFolders(populater, tree.RootKey() + "wide/", names), kChildren);
  ASSERT_EQ(names.size(), kChildren);
  for (int i = 0; i < kChildren; ++i) {
    ASSERT_EQ(names[i], QString::fromLatin1(nameOf(i))) << "at position " << i;
  }

  QtTreeView view;
  populater.SetoTreeView(&view);
  populater.SetRoot(tree.RootKey());
  // Comes before the lookup of "wide/" below, which needs the root's children in the tree.
  populater.PopulateNode(tree.RootKey());
  TreeNode& node = view.Nodes().Item(tree.RootKey() + "wide/");
  populater.ExpandNode(node);
  ASSERT_EQ(node.Children(), kChildren);
  int i = 0;
  for (const TreeNode* child = node.Child(); child != nullptr; child = child->Next(), ++i) {
    // Compares only up to the opening bracket, so the size shown after the name is not checked
    // here.
    ASSERT_TRUE(child->Text().startsWith(Iso(QString::fromLatin1(nameOf(i))) + " [")) << child->Text().toStdString();
  }
  // The sibling chain must hold as many nodes as Children() reported; a shorter chain would end
  // the loop without a failure.
  EXPECT_EQ(i, kChildren);
}

}  // namespace
