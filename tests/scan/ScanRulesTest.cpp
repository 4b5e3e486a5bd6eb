// The scan's rules for links, hard links, loops and very large totals, on real trees.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "cNodePopulaterPeer.h"
#include "CountingLister.h"
#include "FileName.h"
#include "HugeFileLister.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "QtTreeView.h"
#include "TempTree.h"
#include "TestPolicy.h"

namespace {

class ScanRules : public ::testing::Test {
 protected:
  // Scans `relative` below the tree with `threads` walkers; false when the scan failed.
  double Scan(const QByteArray& relative, int threads = 2) {
    populater = std::make_unique<cNodePopulater>(lister, PosixScanPolicy::Shared());
    populater->SetScanThreads(threads);
    bool hasSub = false;
    return cNodePopulaterPeer::GetFolderSize(*populater, Key(relative), hasSub);
  }
  QString Key(const QByteArray& relative) const { return FileName::FromBytes(tree.Root() + relative); }
  std::optional<QString> Record(const QByteArray& relative) {
    return cNodePopulaterPeer::FolderInfo(*populater).Record(Key(relative));
  }

  TempTree tree;
  CountingLister lister;
  std::unique_ptr<cNodePopulater> populater;
};

// A symbolic link is never walked, whatever it points to: it counts its own size, which is
// the length of the path it holds.
TEST_F(ScanRules, EveryKindOfLinkCountsItsOwnSize) {
  tree.Folder("outside");
  tree.File("outside/big", 5000);
  tree.Folder("s");
  tree.Folder("s/in");
  tree.File("s/in/file", 100);
  tree.Folder("s/loop");
  const struct {
    QByteArray link;
    QByteArray target;
  } links[] = {
      {"s/to-inside", "in"},                          // a folder inside the tree
      {"s/to-outside", tree.Root() + "outside"},      // a folder outside it
      {"s/loop/up", ".."},                            // a loop
      {"s/dangling", "nowhere/at/all"},               // nothing
      {"s/to-file", "in/file"},                       // a file
  };
  std::int64_t linkBytes = 0;
  for (const auto& l : links) {
    tree.Link(l.target, l.link);
    linkBytes += l.target.size();
  }
  for (int threads : {1, 4}) {
    EXPECT_EQ(Scan("s/", threads), static_cast<double>(100 + linkBytes)) << threads;
    for (const auto& l : links) {
      EXPECT_FALSE(Record(l.link + "/")) << l.link.constData() << " was walked";
    }
    EXPECT_EQ(*Record("s/loop/"), QStringLiteral("02"));
    EXPECT_EQ(*Record("s/in/"), QStringLiteral("0100"));
    QStringList names;
    EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(*populater, Key("s/"), names), 2);
    EXPECT_EQ(names, (QStringList{"in", "loop"}));
  }
}

// Ten folders, each linking to all the others: nothing is walked twice.
TEST_F(ScanRules, MeshOfFolderLinksScansAtOnce) {
  tree.Folder("mesh");
  std::int64_t expected = 0;
  for (int i = 0; i < 10; ++i) {
    tree.Folder("mesh/m" + QByteArray::number(i));
  }
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      if (i != j) {
        const QByteArray target = "../m" + QByteArray::number(j);
        tree.Link(target, "mesh/m" + QByteArray::number(i) + "/to" + QByteArray::number(j));
        expected += target.size();
      }
    }
  }
  EXPECT_EQ(Scan("mesh/", 8), static_cast<double>(expected));
  EXPECT_EQ(cNodePopulaterPeer::FolderInfo(*populater).Count(), 11);
  EXPECT_EQ(*Record("mesh/m3/"), QStringLiteral("045"));
}

// The links counted elsewhere stay with their folder when a later measurement's records
// are taken over.
TEST(ScanRecords, LinksCountedElsewhereSurviveAMerge) {
  FolderInfo records;
  ASSERT_TRUE(records.Put(0, FolderInfo::kNoParent, "/r/", 10, FolderInfo::kHasSubFolders));
  ASSERT_TRUE(records.Put(1, 0, "a", 10, 0));
  records.CountedElsewhere(1, 7, 70);
  FolderInfo later;
  ASSERT_TRUE(later.Put(0, FolderInfo::kNoParent, "/r/b/", 5, 0));
  later.CountedElsewhere(0, 7, 90);
  later.CountedElsewhere(0, 7, 80);
  records.Merge(std::move(later));
  using Links = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  EXPECT_EQ(records.LinksCountedElsewhere("/r/a/"), (Links{{7, 70}}));
  EXPECT_EQ(records.LinksCountedElsewhere("/r/b/"), (Links{{7, 80}, {7, 90}}));
  EXPECT_EQ(records.LinksCountedElsewhere("/r/"), Links{});
  EXPECT_EQ(records.LinksCountedElsewhere("/nowhere/"), Links{});
}

// A file with several hard links counts once, in the folder with the smallest key in byte
// order among the scanned folders holding a link; a dot folder is scanned like any other.
TEST_F(ScanRules, HardLinkedFileCountsOnceInTheSmallestKey) {
  tree.Folder("outside");
  tree.Folder("s");
  for (const char* folder : {"s/a", "s/b", "s/a-b", "s/x", "s/x/y", "s/.hidden"}) {
    tree.Folder(folder);
  }
  tree.File("s/b/one", 1000);
  tree.HardLink("s/b/one", "s/a/one");        // three links in two folders and a dot folder
  tree.HardLink("s/b/one", "s/.hidden/one");
  tree.File("s/a/two", 300);
  tree.HardLink("s/a/two", "s/a-b/two");      // "a-b/" sorts before "a/": '-' < '/'
  tree.File("s/x/y/three", 50);
  tree.HardLink("s/x/y/three", "s/x/three");  // a folder's key is a prefix of those below it
  tree.File("s/x/four", 7);
  tree.HardLink("s/x/four", "s/x/four-again");  // two names in one folder
  tree.File("s/out", 11);
  tree.HardLink("s/out", "outside/out");      // the other link lies outside the scan

  const struct {
    QByteArray folder;
    const char* record;
  } cases[] = {
      // ".hidden/" sorts first: '.' < 'a'.
      {"s/", "1" "1368"}, {"s/.hidden/", "0" "1000"}, {"s/a/", "00"}, {"s/b/", "00"},
      {"s/a-b/", "0" "300"}, {"s/x/", "1" "57"}, {"s/x/y/", "00"},
  };
  // The links each folder holds to files counted in another folder (the files' largest-files
  // list leaves them out there).
  const auto link = [&](const QByteArray& relative) {
    struct stat st {};
    EXPECT_EQ(::lstat((tree.Root() + relative).constData(), &st), 0);
    return std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino);
  };
  using Links = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  const auto sorted = [](Links links) {
    std::sort(links.begin(), links.end());
    return links;
  };
  const struct {
    QByteArray folder;
    Links elsewhere;
  } elsewhere[] = {
      {"s/", {}}, {"s/.hidden/", {}}, {"s/a/", sorted({link("s/b/one"), link("s/a/two")})},
      {"s/b/", {link("s/b/one")}}, {"s/a-b/", {}}, {"s/x/", {}}, {"s/x/y/", {link("s/x/three")}},
  };
  for (int threads : {1, 2, 8}) {
    EXPECT_EQ(Scan("s/", threads), 1000.0 + 300 + 50 + 7 + 11) << threads;
    for (const auto& c : cases) {
      EXPECT_EQ(Record(c.folder).value_or("none"), QString::fromLatin1(c.record))
          << c.folder.constData() << ", threads " << threads;
    }
    for (const auto& c : elsewhere) {
      EXPECT_EQ(cNodePopulaterPeer::FolderInfo(*populater).LinksCountedElsewhere(Key(c.folder)), c.elsewhere)
          << c.folder.constData() << ", threads " << threads;
    }
  }
}

TEST_F(ScanRules, TotalsDoNotWrapPastSixtyFourBits) {
  tree.Folder("h");
  tree.Folder("h/in");
  for (const char* name : {"h/in/huge1", "h/in/huge2", "h/in/huge3"}) {
    tree.File(name, 1);
  }
  HugeFileLister huge;
  for (int threads : {1, 3}) {
    cNodePopulater p(huge, PosixScanPolicy::Shared());
    p.SetScanThreads(threads);
    bool hasSub = false;
    const unsigned __int128 exact = static_cast<unsigned __int128>(INT64_MAX) * 3;  // 27,670,116,110,564,327,421
    EXPECT_EQ(cNodePopulaterPeer::GetFolderSize(p, Key("h/"), hasSub), static_cast<double>(exact));
    EXPECT_EQ(cNodePopulaterPeer::GetFolderSize(p, Key("h/"), hasSub), 27670116110564327421.0);
    EXPECT_EQ(*cNodePopulaterPeer::FolderInfo(p).Record(Key("h/in/")), QStringLiteral("027670116110564327421"));
  }
}

// A kernel pseudo file system holds no disk space and lists no subfolders, in the scan and
// in the tree alike.
TEST_F(ScanRules, PseudoFileSystemRootListsNoSubfolders) {
  QtTreeView view;
  cNodePopulater p(PosixDirectoryLister::Shared(), PosixScanPolicy::Shared());
  p.SetoTreeView(&view);
  p.SetRoot(QStringLiteral("/proc/"));
  p.PopulateNode(QStringLiteral("/proc/"));
  EXPECT_EQ(*cNodePopulaterPeer::FolderInfo(p).Record(QStringLiteral("/proc/")), QStringLiteral("00"));
  QStringList names;
  EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(p, QStringLiteral("/proc/"), names), 0);
  EXPECT_EQ(view.Nodes().Count(), 1);
}

// A bind mount of a folder into its own subfolder: the walk ends at the repeated folder.
class BindMount {
 public:
  BindMount(const QByteArray& from, const QByteArray& to) : to_(to) {
    ok_ = ::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) == 0;
    error_ = errno;
  }
  ~BindMount() {
    if (ok_) {
      ::umount2(to_.constData(), MNT_DETACH);
    }
  }
  bool ok() const { return ok_; }
  const char* error() const { return std::strerror(error_); }

 private:
  QByteArray to_;
  bool ok_ = false;
  int error_ = 0;
};

TEST_F(ScanRules, BindMountLoopEnds) {
  tree.Folder("s");
  tree.File("s/f", 10);
  tree.Folder("s/loop");
  tree.Folder("s/loop/inner");
  const BindMount mount(tree.Root() + "s", tree.Root() + "s/loop/inner");
  if (!mount.ok()) {
    GTEST_SKIP() << "cannot bind-mount here (" << mount.error() << "); the loop bound is untested";
  }
  for (int threads : {1, 4}) {
    EXPECT_EQ(Scan("s/", threads), 10.0) << threads;
    EXPECT_EQ(*Record("s/loop/"), QStringLiteral("10"));
    EXPECT_EQ(*Record("s/loop/inner/"), QStringLiteral("00"));
    EXPECT_FALSE(Record("s/loop/inner/loop/"));
    QStringList names;
    EXPECT_EQ(cNodePopulaterPeer::GetSubFolders(*populater, Key("s/loop/inner/"), names), 0);
  }
}

}  // namespace
