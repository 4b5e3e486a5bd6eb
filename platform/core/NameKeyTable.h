#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The sort keys of many folder names in the case-blind name order of the user's locale: the
// tree's children and the list's rows by name both sort by them. A key is the name's
// collation key as the locale's collator (case ignored, canonical forms equal) makes it; in
// the C and POSIX locales, whose order is the code points', the UTF-8 of the name folded.
// The keys of a thread's names lie in one buffer of its own, so a key costs no allocation
// and a comparison reads one run of bytes.
class NameKeyTable {
 public:
  NameKeyTable() = default;
  // The keys of names 0 to count − 1; `nameAt` gives each, called from several threads at
  // once for many names.
  NameKeyTable(std::size_t count, const std::function<QString(std::size_t)>& nameAt);

  std::size_t Size() const { return keys_.size(); }
  // Below, at or above 0 as name a sorts before name b, with it or after it.
  int Compare(std::size_t a, std::size_t b) const;

 private:
  struct Key {
    const unsigned char* bytes;
    std::uint32_t length;
  };
  std::vector<std::unique_ptr<std::vector<unsigned char>>> buffers_;
  std::vector<Key> keys_;
};
