#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

// A thread started with a stack of a chosen size, joined or let go exactly once like a
// std::thread (which always takes the process's default stack, 8 MiB of address space).
class ScanThread {
 public:
  ScanThread() = default;
  // Starts `work` on a stack of `stackBytes`; throws std::system_error when the system
  // starts no thread (no memory for its stack, a process limit).
  ScanThread(std::function<void()> work, std::size_t stackBytes);
  ~ScanThread();
  ScanThread(ScanThread&& other) noexcept;
  ScanThread& operator=(ScanThread&& other) noexcept;
  ScanThread(const ScanThread&) = delete;
  ScanThread& operator=(const ScanThread&) = delete;

  bool joinable() const { return started_; }
  void join();
  void detach();

 private:
  pthread_t thread_{};
  bool started_ = false;
};
