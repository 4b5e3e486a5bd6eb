#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "DirectoryLister.h"
#include "LargestFiles.h"

// The largest files of folders, each listed once, when first asked for, on a thread of its
// own so that a large or slow folder never holds the window up; Ready tells when a listing
// is there. Clear forgets them all (a new scan); listings still running are stopped.
class LargestFilesCache : public QObject {
  Q_OBJECT

 public:
  explicit LargestFilesCache(QObject* parent = nullptr);
  // Stops the listings still running and waits for them.
  ~LargestFilesCache() override;
  LargestFilesCache(const LargestFilesCache&) = delete;
  LargestFilesCache& operator=(const LargestFilesCache&) = delete;

  // The listing of folder `key` once made; null while it is being made. The first call for
  // a key starts its listing through `lister` (which must outlive the cache), `elsewhere`
  // as LargestFiles::Read takes it.
  const LargestFiles* Find(const QString& key, DirectoryLister& lister, std::vector<LargestFiles::Link> elsewhere);
  void Clear();

 signals:
  // The listing of `key` is made (on the thread the cache lives on).
  void Ready(const QString& key);
  // A listing's thread has put its result in done_ (emitted there, taken here).
  void Listed();

 private:
  struct Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> stop;
    QString key;
    std::uint64_t generation = 0;
  };
  // Takes the results the listings' threads have left, each to Finish.
  void TakeListed();
  void Finish(int job, const QString& key, std::uint64_t generation, LargestFiles files);
  void StopAll();

  QHash<QString, std::shared_ptr<const LargestFiles>> made_;
  QHash<QString, int> running_;  // key → job
  std::map<int, Job> jobs_;
  int nextJob_ = 0;
  std::uint64_t generation_ = 0;
  // Results pass from the listings' threads under this lock, and only a signal without
  // arguments goes through the event queue.
  std::mutex doneLock_;
  std::vector<std::pair<int, LargestFiles>> done_;
};
