#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A byte count wide enough that no sum of 64-bit file sizes overflows it.
using ByteTotal = unsigned __int128;

// FolderInfo's folders by id, 32 bytes each, in chunks that never move, and their names in
// blocks: growing copies nothing, so the records' peak is the records themselves and not
// one and a half times them plus a copy. A total's bits above 64 and a name of 64 KiB or
// more (only a scan root's whole key) are kept aside.
class FolderStore {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  struct Folder {
    std::uint64_t total = 0;  // the low 64 bits
    std::uint32_t parent = kNone;
    std::uint32_t position = 0;  // 0: no record under this id
    std::uint32_t subfolders = 0;
    std::uint32_t nameBlock = 0;
    std::uint16_t nameOffset = 0;
    std::uint16_t nameLength = 0;  // kLongName: the length is kept aside
    std::uint8_t flags = 0;
  };

  std::size_t Size() const { return chunks_.size() * kChunk; }
  // Makes room for the ids below `ids`.
  void Grow(std::size_t ids);
  Folder& operator[](std::uint32_t id) { return chunks_[id / kChunk][id % kChunk]; }
  const Folder& operator[](std::uint32_t id) const { return chunks_[id / kChunk][id % kChunk]; }

  ByteTotal Total(std::uint32_t id) const;
  void SetTotal(std::uint32_t id, ByteTotal total);
  void AddTotal(std::uint32_t id, ByteTotal bytes);

  QByteArrayView Name(std::uint32_t id) const;
  // Stores `name` as the name of `id` (a new copy: the old one's bytes stay where they are).
  void SetName(std::uint32_t id, QByteArrayView name);

  // Takes over `other`'s folders, names and totals at ids from the returned offset on; the
  // caller renumbers what refers to ids (parents, positions).
  std::uint32_t Append(FolderStore&& other);

 private:
  static constexpr std::size_t kChunk = 4096;
  static constexpr std::size_t kBlock = 64 * 1024;
  static constexpr std::uint16_t kLongName = UINT16_MAX;

  std::vector<std::unique_ptr<Folder[]>> chunks_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = kBlock;  // of the last block: full until one is made
  std::unordered_map<std::uint32_t, std::uint64_t> high_;        // few: totals of 2^64 or more
  std::unordered_map<std::uint32_t, std::uint32_t> longLength_;  // few: names of 64 KiB or more
};
