#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

#include "FileName.h"
#include "CountingLister.h"
#include "FolderScanner.h"
#include "ParallelFolderScanner.h"
#include "TempTree.h"

namespace {

struct Result {
  std::uint64_t total = 0;
  bool hasSub = false;
  std::vector<std::pair<QString, QString>> records;  // key, record text, in delivery order
};

Result Collect(const std::function<std::uint64_t(bool&, const FolderScanner::RecordSink&)>& scan) {
  Result result;
  result.total = scan(result.hasSub, [&](const QByteArray& path, bool sub, std::uint64_t total) {
    result.records.emplace_back(FileName::FromBytes(path), QLatin1Char(sub ? '1' : '0') + QString::number(total));
  });
  return result;
}

// Every folder's record comes after the records of all folders below it.
void ExpectPostOrder(const Result& result) {
  std::map<QString, std::size_t> at;
  for (std::size_t i = 0; i < result.records.size(); ++i) {
    at[result.records[i].first] = i;
  }
  for (const auto& [key, index] : at) {
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'), -2);
    const auto parent = at.find(key.left(slash + 1));
    if (parent != at.end() && parent->first != key) {
      EXPECT_LT(index, parent->second) << key.toStdString();
    }
  }
}

// A random tree with files, dot entries, links to files and folders, loops and a deep chain.
void MakeRandomTree(TempTree& tree, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<QByteArray> folders{""};
  for (int i = 0; i < 300; ++i) {
    const QByteArray parent = folders[random() % folders.size()];
    const QByteArray name = parent + (random() % 7 == 0 ? "." : "") + "d" + QByteArray::number(i);
    tree.Folder(name);
    if (!name.contains("/.") && !name.startsWith(".")) {
      folders.push_back(name + "/");
    }
  }
  for (int i = 0; i < 1500; ++i) {
    const QByteArray parent = folders[random() % folders.size()];
    tree.File(parent + (random() % 9 == 0 ? ".f" : "f") + QByteArray::number(i), random() % 100000);
  }
  for (int i = 0; i < 12; ++i) {
    const QByteArray from = folders[random() % folders.size()];
    const QByteArray to = folders[random() % folders.size()];
    tree.Link(tree.Root() + to, from + "link" + QByteArray::number(i));
  }
  tree.Link("..", folders[1] + "up");
  tree.Link("/proc", "proc-link");
  tree.Folder("Case");
  tree.Folder("case");
  tree.File("case/x", 5);
  tree.Folder("locked");
  tree.File("locked/x", 5);
  tree.Folder("bad\xfe");
  tree.File("bad\xfe/x", 9);
  tree.Chain("", "chain", 300, 77);
}

TEST(ParallelFolderScanner, GivesTheSequentialRecordsOnEveryThreadCount) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TempTree tree;
    MakeRandomTree(tree, seed);
    CountingLister lister;
    lister.denied.insert("locked");

    const Result reference = Collect([&](bool& sub, const FolderScanner::RecordSink& sink) {
      return FolderScanner(lister).Scan(tree.RootKey(), sub, sink);
    });
    ASSERT_GT(reference.records.size(), 500u);
    for (int threads : {1, 2, 8}) {
      // A small descriptor bound makes the whole-path fallback part of the test.
      ParallelFolderScanner scanner(lister, threads, 4);
      int progressCalls = 0;
      scanner.SetProgress([&](const ScanCounters&) { ++progressCalls; }, std::chrono::milliseconds(1));
      const Result parallel = Collect([&](bool& sub, const FolderScanner::RecordSink& sink) {
        return scanner.Scan(tree.RootKey(), sub, sink);
      });
      EXPECT_EQ(parallel.total, reference.total) << threads;
      EXPECT_EQ(parallel.hasSub, reference.hasSub);
      auto a = reference.records, b = parallel.records;
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << "seed " << seed << ", threads " << threads;
      ExpectPostOrder(parallel);
      EXPECT_EQ(parallel.records.back().first, tree.RootKey());
      EXPECT_EQ(lister.open.load(), 0);
      EXPECT_LE(lister.maxOpen.load(), 64 + 4 + 2 * threads);
    }
  }
}

TEST(ParallelFolderScanner, ProgressRunsOnTheCallingThread) {
  TempTree tree;
  tree.Chain("", "c", 200, 1);
  PosixDirectoryLister lister;
  ParallelFolderScanner scanner(lister, 4);
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  scanner.SetProgress([&](const ScanCounters&) { elsewhere |= std::this_thread::get_id() != caller; },
                      std::chrono::milliseconds(1));
  bool sub = false;
  EXPECT_EQ(scanner.Scan(tree.RootKey(), sub, [](const QByteArray&, bool, std::uint64_t) {}), 1u);
  EXPECT_FALSE(elsewhere);
}

}  // namespace
