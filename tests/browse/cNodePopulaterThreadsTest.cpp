#include <gtest/gtest.h>

#include <thread>

#include "ChildTexts.h"
#include "FileName.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "QtTreeView.h"
#include "ShownText.h"
#include "TempTree.h"
#include "cNodePopulater.h"

namespace {

// The scan and the later measurement on a thread of their own, their results taken on the
// tree's thread: the same tree as SetRoot and PopulateNode give on one thread.
TEST(PopulaterThreads, TheScanAndTheMeasurementRunOnAnotherThread) {
  TempTree tree;
  tree.Folder("a");
  tree.Folder("a/old");
  tree.File("a/old/f", 10);
  tree.File("a/own", 1000);
  const QString root = tree.RootKey();
  QtTreeView view;
  view.Nodes().Add(QString(), TreeRelationship::None, QStringLiteral("/kept/"), QStringLiteral("kept"));
  cNodePopulater populater(PosixDirectoryLister::Shared(), PosixScanPolicy::Shared());
  populater.SetoTreeView(&view);
  populater.SetScanThreads(2);
  populater.SetMeasureElsewhere(true);
  populater.ClearStop();
  std::thread([&] { populater.ScanRoot(root); }).join();
  ASSERT_EQ(view.Nodes().Item(1).Key(), QStringLiteral("/kept/")) << "the tree is cleared only when the scan is taken";
  populater.ApplyRoot(root);
  populater.PopulateNode(root);
  EXPECT_EQ(ChildTexts(view.Nodes().Item(root)), QStringList{Iso("a") + InUserLocale(" [1010 bytes]")});

  // A folder made after the scan: the node is left as it was until it is measured elsewhere.
  tree.Folder("a/late");
  tree.File("a/late/g", 2048);
  TreeNode& a = view.Nodes().Item(root + "a/");
  populater.ExpandNode(a);
  EXPECT_EQ(ChildTexts(a), QStringList{QStringLiteral("FILLER")});
  ASSERT_EQ(populater.Unmeasured(), std::vector<QString>{root + "a/late/"});
  cNodePopulater::Measured measured;
  const std::vector<QString> keys = populater.Unmeasured();
  std::thread([&] { measured = populater.MeasureFolders(keys); }).join();
  EXPECT_FALSE(populater.Stopped());
  populater.TakeMeasured(std::move(measured));
  populater.ExpandNode(view.Nodes().Item(root + "a/"));
  EXPECT_TRUE(populater.Unmeasured().empty());
  EXPECT_EQ(ChildTexts(view.Nodes().Item(root + "a/")),
            (QStringList{Iso("late") + InUserLocale(" [2.0 kb]"), Iso("old") + InUserLocale(" [10 bytes]")}));
  // What the late folder holds counts in every folder above it.
  EXPECT_EQ(view.Nodes().Item(root).Tag(), QString::number(10 + 1000 + 2048));
}

// A stop asked before the scan's thread runs it leaves the tree and the caches untouched.
TEST(PopulaterThreads, AStoppedScanChangesNothing) {
  TempTree tree;
  tree.Folder("a");
  QtTreeView view;
  cNodePopulater populater(PosixDirectoryLister::Shared(), PosixScanPolicy::Shared());
  populater.SetoTreeView(&view);
  populater.ClearStop();
  populater.RequestStop();
  std::thread([&] { populater.ScanRoot(tree.RootKey()); }).join();
  EXPECT_TRUE(populater.Stopped());
  populater.ApplyRoot(tree.RootKey());
  EXPECT_EQ(view.Nodes().Count(), 0);
  EXPECT_FALSE(populater.FolderMarks(tree.RootKey()).otherFileSystem);
}

}  // namespace
