#pragma once

#include <atomic>
#include <cstdint>

// Running totals of a scan under way, bumped by the scanning threads and read by the
// user-interface thread for its progress text.
struct ScanCounters {
  std::atomic<std::uint64_t> folders{0};
  std::atomic<std::uint64_t> bytes{0};

  void Add(std::uint64_t fileBytes) {
    folders.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(fileBytes, std::memory_order_relaxed);
  }
};
