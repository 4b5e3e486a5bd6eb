/*
 * Wraps a pthread whose callable travels through the heap to Run, which frees it after the call.
 * The started_ flag marks a handle that still has to be joined or detached.
 */
#include "ScanThread.h"

#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace {

void* Run(void* work) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
  (*owned)();
  return nullptr;
}

}  // namespace

ScanThread::ScanThread(std::function<void()> work, std::size_t stackBytes) {
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error == 0) {
    error = ::pthread_attr_setstacksize(&attributes, stackBytes);
    if (error == 0) {
      error = ::pthread_create(&thread_, &attributes, Run, owned.get());
    }
    ::pthread_attr_destroy(&attributes);
  }
  // No thread took the callable here, so `owned` frees it during the throw.
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_create");
  }
  // Run may already have deleted the callable, so the pointer must not be dereferenced from here
  // on.
  owned.release();  // the thread owns it now
  started_ = true;
}

ScanThread::~ScanThread() {
  if (started_) {
    std::terminate();  // as a std::thread left neither joined nor let go
  }
}

// Clearing the source's flag lets it be destroyed without terminating.
ScanThread::ScanThread(ScanThread&& other) noexcept
    : thread_(other.thread_), started_(std::exchange(other.started_, false)) {}

ScanThread& ScanThread::operator=(ScanThread&& other) noexcept {
  if (this != &other) {
    if (started_) {
      std::terminate();
    }
    thread_ = other.thread_;
    started_ = std::exchange(other.started_, false);
  }
  return *this;
}

void ScanThread::join() {
  // An empty, moved-from or already joined object is left alone, where std::thread would throw.
  if (started_) {
    ::pthread_join(thread_, nullptr);
    started_ = false;
  }
}

void ScanThread::detach() {
  if (started_) {
    ::pthread_detach(thread_);
    started_ = false;
  }
}
