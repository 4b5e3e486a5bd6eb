#include "LargestFilesCache.h"

LargestFilesCache::LargestFilesCache(QObject* parent) : QObject(parent) {
  connect(this, &LargestFilesCache::Listed, this, &LargestFilesCache::TakeListed, Qt::QueuedConnection);
}

LargestFilesCache::~LargestFilesCache() { StopAll(); }

const LargestFiles* LargestFilesCache::Find(const QString& key, DirectoryLister& lister,
                                            std::vector<LargestFiles::Link> elsewhere) {
  if (const auto found = made_.constFind(key); found != made_.constEnd()) {
    return found->get();
  }
  if (running_.contains(key)) {
    return nullptr;
  }
  const int job = nextJob_++;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  const std::uint64_t generation = generation_;
  std::thread thread([this, job, key, stop, &lister, elsewhere = std::move(elsewhere)]() mutable {
    LargestFiles files = LargestFiles::Read(lister, key, std::move(elsewhere), LargestFiles::kShown, stop.get());
    // The cache joins this thread before it is destroyed, so it is there to signal; a signal
    // not delivered before it is gone is dropped with it. A stopped listing is handed over
    // too, so that its thread is joined.
    {
      const std::lock_guard<std::mutex> lock(doneLock_);
      done_.emplace_back(job, std::move(files));
    }
    emit Listed();
  });
  jobs_.emplace(job, Job{std::move(thread), std::move(stop), key, generation});
  running_.insert(key, job);
  return nullptr;
}

void LargestFilesCache::TakeListed() {
  std::vector<std::pair<int, LargestFiles>> done;
  {
    const std::lock_guard<std::mutex> lock(doneLock_);
    done.swap(done_);
  }
  for (auto& [job, files] : done) {
    const auto found = jobs_.find(job);
    if (found != jobs_.end()) {
      const QString key = found->second.key;  // Finish lets the job go
      Finish(job, key, found->second.generation, std::move(files));
    }
  }
}

void LargestFilesCache::Finish(int job, const QString& key, std::uint64_t generation, LargestFiles files) {
  if (const auto found = jobs_.find(job); found != jobs_.end()) {
    found->second.thread.join();  // it has handed its result over: it ends at once
    jobs_.erase(found);
  }
  if (generation != generation_) {
    return;  // made for a scan that was replaced
  }
  running_.remove(key);
  made_.insert(key, std::make_shared<const LargestFiles>(std::move(files)));
  emit Ready(key);
}

void LargestFilesCache::Clear() {
  ++generation_;
  made_.clear();
  running_.clear();
  for (auto& [job, running] : jobs_) {
    running.stop->store(true);
  }
}

void LargestFilesCache::StopAll() {
  for (auto& [job, running] : jobs_) {
    running.stop->store(true);
  }
  for (auto& [job, running] : jobs_) {
    running.thread.join();
  }
  jobs_.clear();
}
