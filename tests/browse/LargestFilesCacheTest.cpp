#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "LargestFilesCache.h"
#include "PosixDirectoryLister.h"
#include "TempTree.h"

namespace {

// The POSIX lister, counting the folders it opens; while `hold` is set, a listing waits
// until it is let go or asked to stop.
class GateLister : public PosixDirectoryLister {
 public:
  int Open(int parent, const char* name) override {
    ++opened;
    return PosixDirectoryLister::Open(parent, name);
  }
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++waiting_;
      changed_.notify_all();
      while (hold && !(stop != nullptr && stop->load())) {
        changed_.wait_for(lock, std::chrono::milliseconds(5));
      }
      --waiting_;
    }
    return PosixDirectoryLister::Read(folder, out, detail, stop);
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold = false;
    changed_.notify_all();
  }
  // Waits until a listing is held at the gate.
  void AwaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }

  std::atomic<int> opened{0};
  bool hold = false;  // set before any listing starts

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
};

// Asked for first, a folder's listing is made once, on another thread; Ready says when.
TEST(LargestFilesCache, ListsEachFolderOnceWhenFirstAskedFor) {
  TempTree tree;
  tree.Folder("f");
  tree.File("f/a", 300);
  tree.File("f/b", 100);
  GateLister lister;
  LargestFilesCache cache;
  QSignalSpy ready(&cache, &LargestFilesCache::Ready);
  const QString key = tree.RootKey() + "f/";
  EXPECT_EQ(cache.Find(key, lister, {}), nullptr);
  EXPECT_EQ(cache.Find(key, lister, {}), nullptr);  // being made: not started again
  ASSERT_TRUE(ready.wait(10000));
  EXPECT_EQ(ready.takeFirst().at(0).toString(), key);
  const LargestFiles* files = cache.Find(key, lister, {});
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->files.size(), 2u);
  EXPECT_EQ(files->files[0].name, "a");
  EXPECT_EQ(lister.opened.load(), 1);
  // Cleared (a new breakdown), it is listed again when next asked for.
  cache.Clear();
  EXPECT_EQ(cache.Find(key, lister, {}), nullptr);
  ASSERT_TRUE(ready.wait(10000));
  EXPECT_EQ(lister.opened.load(), 2);
}

// A listing still running when the cache is cleared is stopped and never reported; one
// running when the cache goes is stopped and waited for.
TEST(LargestFilesCache, ClearAndDestructionStopRunningListings) {
  TempTree tree;
  tree.Folder("f");
  tree.File("f/a", 300);
  const QString key = tree.RootKey() + "f/";
  GateLister lister;
  lister.hold = true;
  {
    LargestFilesCache cache;
    QSignalSpy ready(&cache, &LargestFilesCache::Ready);
    EXPECT_EQ(cache.Find(key, lister, {}), nullptr);
    lister.AwaitHeld();
    cache.Clear();  // the held listing is asked to stop and ends
    EXPECT_FALSE(ready.wait(300));
    EXPECT_EQ(cache.Find(key, lister, {}), nullptr);
    lister.AwaitHeld();
  }  // destroyed with the second listing held: stopped, and joined
  lister.Release();
  SUCCEED();
}

}  // namespace
