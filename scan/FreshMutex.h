#pragma once

#include <mutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// A std::mutex that ThreadSanitizer is told about when it is made and when it goes: a
// std::mutex calls no initialiser, so one made in heap memory that held another before (a
// scan's shared state, made anew for every scan) would otherwise inherit the old one's
// destroyed state there, and its locks would order nothing.
class FreshMutex : public std::mutex {
 public:
  FreshMutex() {
#if defined(__SANITIZE_THREAD__)
    __tsan_mutex_create(static_cast<std::mutex*>(this), 0);
#endif
  }
  ~FreshMutex() {
#if defined(__SANITIZE_THREAD__)
    __tsan_mutex_destroy(static_cast<std::mutex*>(this), 0);
#endif
  }
  FreshMutex(const FreshMutex&) = delete;
  FreshMutex& operator=(const FreshMutex&) = delete;
};
