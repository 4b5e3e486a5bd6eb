// The scan under limits: few descriptors, and a stop requested in the middle of a folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cNodePopulaterPeer.h"
#include "CountingLister.h"
#include "FileName.h"
#include "ParallelFolderScanner.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "QtTreeView.h"
#include "TempTree.h"
#include "TestPolicy.h"
#include "TestPolicy.h"

namespace {

// Wide and deep enough that a walk holds many folders open at once, with hard links.
void MakeBushyTree(TempTree& tree) {
  for (int i = 0; i < 8; ++i) {
    const QByteArray a = "a" + QByteArray::number(i);
    tree.Folder(a);
    for (int j = 0; j < 8; ++j) {
      const QByteArray b = a + "/b" + QByteArray::number(j);
      tree.Folder(b);
      tree.File(b + "/f", 10 * i + j);
      for (int k = 0; k < 4; ++k) {
        tree.Folder(b + "/c" + QByteArray::number(k));
        tree.File(b + "/c" + QByteArray::number(k) + "/g", k + 1);
      }
    }
    tree.HardLink("a0/b0/f", a + "/h");
  }
  tree.Chain("a3/b3", "deep", 200, 5);
}

QByteArray Text(const FolderInfo& records) {
  QByteArray text;
  for (const auto& [key, record] : records.Records()) {
    text += key + ' ' + record.toLatin1() + '\n';
  }
  return text;
}

// Runs `scan` in a child process whose soft descriptor limit is `limit`, leaving only `free`
// descriptors unused when free > 0; returns what it printed.
QByteArray InChild(int limit, int free, const std::function<QByteArray()>& scan) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return "no pipe";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    struct rlimit rl;
    ::getrlimit(RLIMIT_NOFILE, &rl);
    rl.rlim_cur = static_cast<rlim_t>(limit);
    if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) {
      ::_exit(3);
    }
    if (free > 0) {
      std::vector<int> filler;
      for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        filler.push_back(fd);
      }
      for (int i = 0; i < free && !filler.empty(); ++i) {
        ::close(filler.back());
        filler.pop_back();
      }
    }
    const QByteArray out = scan();
    const bool written = ::write(pipeEnds[1], out.constData(), static_cast<std::size_t>(out.size())) == out.size();
    ::_exit(written ? 0 : 4);
  }
  ::close(pipeEnds[1]);
  QByteArray out;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, got);
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return out;
}

// Counts the opens that failed for want of descriptors.
class ShortOfDescriptors : public PosixDirectoryLister {
 public:
  std::atomic<int> refused{0};
  int Open(int parent, const char* name) override {
    const int handle = PosixDirectoryLister::Open(parent, name);
    if (handle == kNoFolder && (errno == EMFILE || errno == ENFILE)) {
      const int error = errno;
      ++refused;
      errno = error;
    }
    return handle;
  }
};

TEST(ScanLimits, FewDescriptorsGiveTheUnlimitedTotals) {
  TempTree tree;
  MakeBushyTree(tree);
  PosixDirectoryLister lister;
  FolderInfo reference;
  ASSERT_EQ(ScanOnCallingThread(lister, tree.RootKey(), reference), ScanOutcome::Completed);
  const QByteArray expected = Text(reference);
  ASSERT_GT(expected.count('\n'), 300);

  // Under a limit of 32, and with only a handful of those left free, so that opens fail
  // for want of descriptors and are tried again.
  for (const auto& [limit, free] : {std::pair{32, 0}, std::pair{32, 4}, std::pair{32, 2}, std::pair{32, 1}}) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime needs descriptors of its own (it probes memory through a
    // pipe), so the squeeze runs in plain builds only.
    if (free > 0) {
      continue;
    }
#endif
    for (int threads : {1, 6}) {
      QByteArray got = InChild(limit, free, [&] {
        ShortOfDescriptors counting;
        TestPolicy policy(threads);
        ParallelFolderScanner scanner(counting, policy);
        FolderInfo records;
        const bool completed = scanner.Scan(tree.RootKey(), records) == ScanOutcome::Completed;
        return (completed ? Text(records) : "stopped") + "refused " + QByteArray::number(counting.refused.load());
      });
      const qsizetype at = got.lastIndexOf("refused ");
      const int refused = got.mid(at + 8).toInt();
      got.truncate(at);
      EXPECT_EQ(got, expected) << "limit " << limit << ", free " << free << ", threads " << threads;
      if (free == 2) {
        EXPECT_GT(refused, 0) << "the squeeze should make some opens fail, threads " << threads;
      }
    }
  }
}

// Blocks in the listing of any folder named "wide" until the scan is asked to stop, then
// lists it with the stop flag: the stop reaches a worker in the middle of a folder.
class StallingLister : public CountingLister {
 public:
  std::atomic<bool> reading{false};
  std::atomic<bool> failInstead{false};  // runs out of memory there instead
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    struct stat st;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    const bool wide = length > 5 && std::memcmp(path + length - 5, "/wide", 5) == 0 && ::fstat(folder, &st) == 0;
    if (wide && failInstead) {
      throw std::bad_alloc();
    }
    if (wide) {
      reading = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while ((stop == nullptr || !stop->load()) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return CountingLister::Read(folder, out, detail, stop);
  }
};

class ScanStop : public ::testing::Test {
 protected:
  void SetUp() override {
    first.Folder("kept");
    first.Folder("kept/inner");
    first.File("kept/inner/f", 10);
    second.Folder("wide");
    for (int i = 0; i < 2000; ++i) {
      second.File("wide/f" + QByteArray::number(i), 1);
    }
    second.Folder("other");
    populater.SetoTreeView(&view);
    populater.SetRoot(first.RootKey());
    populater.PopulateNode(first.RootKey());
  }

  QStringList TreeTexts() {
    QStringList texts;
    for (int i = 1; i <= view.Nodes().Count(); ++i) {
      texts.append(view.Nodes().Item(i).Key() + '|' + view.Nodes().Item(i).Text());
    }
    return texts;
  }

  TempTree first;
  TempTree second;
  StallingLister lister;
  QtTreeView view;
  cNodePopulater populater{lister, PosixScanPolicy::Shared()};
};

TEST_F(ScanStop, StopInTheMiddleOfAFolderLeavesEverythingAsItWas) {
  const QStringList texts = TreeTexts();
  const auto records = cNodePopulaterPeer::FolderInfo(populater).Records();
  const int populated = cNodePopulaterPeer::Populated(populater).Count();
  ASSERT_FALSE(populater.Stopped());

  for (int threads : {1, 4}) {
    lister.reading = false;
    populater.SetScanThreads(threads);
    std::thread stopper([&] {
      while (!lister.reading) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      populater.RequestStop();
    });
    populater.SetRoot(second.RootKey());
    stopper.join();
    EXPECT_TRUE(populater.Stopped()) << threads;
    EXPECT_FALSE(populater.Busy());
    EXPECT_EQ(TreeTexts(), texts) << threads;
    EXPECT_EQ(cNodePopulaterPeer::FolderInfo(populater).Records(), records) << threads;
    EXPECT_EQ(cNodePopulaterPeer::Populated(populater).Count(), populated) << threads;
    EXPECT_EQ(lister.open.load(), 0) << threads;
  }
}

// Out of memory on a scan thread reaches the caller of SetRoot, which keeps what it had.
TEST_F(ScanStop, FailedScanLeavesEverythingAsItWas) {
  const QStringList texts = TreeTexts();
  const auto records = cNodePopulaterPeer::FolderInfo(populater).Records();
  lister.failInstead = true;
  for (int threads : {1, 4}) {
    populater.SetScanThreads(threads);
    EXPECT_THROW(populater.SetRoot(second.RootKey()), std::bad_alloc) << threads;
    EXPECT_FALSE(populater.Busy());
    EXPECT_EQ(TreeTexts(), texts) << threads;
    EXPECT_EQ(cNodePopulaterPeer::FolderInfo(populater).Records(), records) << threads;
    EXPECT_EQ(lister.open.load(), 0) << threads;
  }
}

TEST_F(ScanStop, StopFromTheProgressCallback) {
  const QStringList texts = TreeTexts();
  populater.SetScanThreads(3);
  bool busyInside = false;
  populater.SetScanProgress([&](const ScanCounters&) {
    busyInside = populater.Busy();
    populater.RequestStop();
  });
  populater.SetRoot(second.RootKey());
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(populater.Busy());
  EXPECT_TRUE(populater.Stopped());
  EXPECT_EQ(TreeTexts(), texts);

  // A stop belongs to the scan it was asked in: the next one runs to its end.
  populater.SetScanProgress({});
  cNodePopulater fresh(lister, PosixScanPolicy::Shared());
  fresh.SetoTreeView(&view);
  second.Remove("wide");
  fresh.SetRoot(second.RootKey());
  EXPECT_FALSE(fresh.Stopped());
  EXPECT_EQ(view.Nodes().Count(), 1);
}

}  // namespace
