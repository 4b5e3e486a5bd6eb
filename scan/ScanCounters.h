#pragma once

#include <atomic>
#include <cstdint>

// Running totals of a scan under way, as the user-interface thread's progress text reads them.
struct ScanCounters {
  std::atomic<std::uint64_t> folders{0};
  std::atomic<std::uint64_t> bytes{0};
};

// One walking thread's share of those totals, on a cache line of its own: only its thread
// writes it, so counting a folder takes no locked instruction and no line shared with the
// other threads; the calling thread adds the shares up for its progress.
struct alignas(64) SlotCounters {
  std::atomic<std::uint64_t> folders{0};
  std::atomic<std::uint64_t> bytes{0};

  void Add(std::uint64_t fileBytes) {
    folders.store(folders.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    bytes.store(bytes.load(std::memory_order_relaxed) + fileBytes, std::memory_order_relaxed);
  }
};
