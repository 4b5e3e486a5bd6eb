/*
 * Splits an index range into contiguous chunks and joins every thread it started before
 * rethrowing, so the references the threads hold to the caller's locals stay valid.
 */
#include "ParallelSlices.h"

#include "ScanPolicy.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

void ParallelSlices(std::size_t count, int threads, const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  const std::size_t slices = std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), count));
  // Rounded up, so trailing slices may be short or empty: 5 items in 4 slices give step 2 and the
  // ranges 0-2, 2-4, 4-5 and 5-5.
  const std::size_t step = count == 0 ? 0 : (count + slices - 1) / slices;
  std::vector<std::exception_ptr> failures(slices);
  std::vector<std::thread> started;
  started.reserve(slices);
  const auto run = [&](std::size_t slice) {
    try {
      const std::size_t begin = std::min(count, slice * step);
      work(slice, begin, std::min(count, begin + step));
    } catch (...) {
      // Each slice writes only its own element, so no lock is needed.
      failures[slice] = std::current_exception();
    }
  };
  for (std::size_t slice = 1; slice < slices; ++slice) {
    try {
      started.emplace_back(run, slice);
    } catch (const std::system_error&) {
      run(slice);
    }
  }
  run(0);
  for (std::thread& thread : started) {
    thread.join();
  }
  // The lowest-numbered failed slice wins; other failures are dropped.
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}

int ParallelThreads(std::size_t count, std::size_t from, int most) {
  if (count < from) {
    return 1;
  }
  // hardware_concurrency may return 0, which the clamp lifts to 1.
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(most, 1));
}
