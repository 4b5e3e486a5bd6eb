#pragma once

#include <cstdint>
#include <string>

// A chain of nested folders, deeper than any path may be long, made and removed one level at
// a time relative to the level above (never by a whole path). The one maker of the
// benchmarks, the unit tests' temporary trees and the desktop tests' stop test.
class DeepChain {
 public:
  // Makes `depth` folders named `name`, each in the one before, the first in the folder open
  // as `parentFd`, and a file "bottom" of `bottomFileSize` bytes in the last. Returns false,
  // with the step that failed in `failed`, when a step fails.
  static bool Make(int parentFd, const char* name, int depth, std::int64_t bottomFileSize, std::string* failed);
  // Removes the folder `top` and everything below it, from the bottom up, however deep.
  static bool Remove(const char* top);
};
