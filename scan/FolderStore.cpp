/*
 * Keeps folder records in fixed chunks and name bytes in shared blocks, so both are found by index
 * and stay put as more are added. Values too large for a record go to two side maps, which the
 * setters keep in step with it. Grow has to cover an id before the other methods use it, since
 * indexing does no range check.
 */
#include "FolderStore.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(FolderStore::Folder) == 32, "a folder's record is 32 bytes");

void FolderStore::Grow(std::size_t ids) {
  // Rounds up to whole chunks: room for 5,000 ids makes two chunks, 8,192 records.
  while (Size() < ids) {
    chunks_.push_back(std::make_unique<Folder[]>(kChunk));
  }
}

ByteTotal FolderStore::Total(std::uint32_t id) const {
  const std::uint64_t low = (*this)[id].total;
  if (high_.empty()) {
    return low;
  }
  const auto high = high_.find(id);
  return high == high_.end() ? ByteTotal{low} : (ByteTotal{high->second} << 64) | low;
}

void FolderStore::SetTotal(std::uint32_t id, ByteTotal total) {
  (*this)[id].total = static_cast<std::uint64_t>(total);
  const auto high = static_cast<std::uint64_t>(total >> 64);
  if (high != 0) {
    high_[id] = high;
  } else if (!high_.empty()) {
    // A high part left from a larger total would otherwise be joined to the new low part.
    high_.erase(id);
  }
}

void FolderStore::AddTotal(std::uint32_t id, ByteTotal bytes) {
  std::uint64_t& low = (*this)[id].total;
  const auto add = static_cast<std::uint64_t>(bytes);
  // The unsigned sum wraps on overflow: 2^64 - 1 plus 1 gives 0, less than before, so 1 carries
  // into the high half.
  std::uint64_t high = static_cast<std::uint64_t>(bytes >> 64) + (low + add < low ? 1 : 0);
  low += add;
  if (high != 0) {
    high_[id] += high;
  }
}

QByteArrayView FolderStore::Name(std::uint32_t id) const {
  const Folder& folder = (*this)[id];
  if (folder.nameLength == 0) {
    return {};
  }
  const std::size_t length = folder.nameLength == kLongName ? longLength_.at(id) : folder.nameLength;
  return QByteArrayView(blocks_[folder.nameBlock].get() + folder.nameOffset, static_cast<qsizetype>(length));
}

void FolderStore::SetName(std::uint32_t id, QByteArrayView name) {
  Folder& folder = (*this)[id];
  const auto length = static_cast<std::size_t>(name.size());
  folder.nameLength = static_cast<std::uint16_t>(std::min<std::size_t>(length, kLongName));
  // A length of exactly 65,535 goes aside too, because the field uses that value as its marker.
  if (length >= kLongName) {
    longLength_[id] = static_cast<std::uint32_t>(length);
  } else {
    longLength_.erase(id);
  }
  if (length == 0) {
    return;
  }
  if (length > kBlock - blockUsed_) {
    // A name never spans two blocks; one longer than a block gets a block of its own.
    blocks_.push_back(std::make_unique<char[]>(std::max(kBlock, length)));
    blockUsed_ = 0;
  }
  folder.nameBlock = static_cast<std::uint32_t>(blocks_.size() - 1);
  folder.nameOffset = static_cast<std::uint16_t>(blockUsed_);
  std::memcpy(blocks_.back().get() + blockUsed_, name.data(), length);
  // Capped so that the subtraction from kBlock above cannot wrap after an oversized name.
  blockUsed_ = length >= kBlock ? kBlock : blockUsed_ + length;
}

std::uint32_t FolderStore::Append(FolderStore&& other) {
  // A multiple of the chunk size, so a moved record keeps its place within its chunk.
  const auto offset = static_cast<std::uint32_t>(Size());
  const auto blockOffset = static_cast<std::uint32_t>(blocks_.size());
  for (std::unique_ptr<Folder[]>& chunk : other.chunks_) {
    for (std::size_t i = 0; i < kChunk; ++i) {
      chunk[i].nameBlock += blockOffset;
    }
    chunks_.push_back(std::move(chunk));
  }
  for (std::unique_ptr<char[]>& block : other.blocks_) {
    blocks_.push_back(std::move(block));
  }
  blockUsed_ = kBlock;  // the last block taken over may be someone else's tail: start anew
  for (const auto& [id, high] : other.high_) {
    high_[id + offset] = high;
  }
  for (const auto& [id, length] : other.longLength_) {
    longLength_[id + offset] = length;
  }
  other = FolderStore();
  return offset;
}
