/*
 * Packs texts into one buffer: writes first call Own(), which makes the buffer or copies it when
 * another pack holds it too, and reads cut a view between two neighbouring end offsets.
 */
#include "TextPack.h"

#include <algorithm>
#include <stdexcept>

void TextPack::Reserve(int texts, qsizetype characters) {
  Data& data = Own();
  data.ends.reserve(static_cast<std::size_t>(std::max(texts, 0)));
  data.chars.reserve(characters);
}

void TextPack::Squeeze() {
  // A tight pack is skipped, since Own() would copy a shared buffer for nothing.
  if (data_ && (data_->chars.capacity() > data_->chars.size() || data_->ends.capacity() > data_->ends.size())) {
    Data& data = Own();
    data.chars.squeeze();
    data.ends.shrink_to_fit();
  }
}

void TextPack::Append(QStringView text) {
  AppendWritten([text](QString& chars) { chars.append(text); });
}

QStringView TextPack::View(int index) const {
  const auto at = static_cast<std::size_t>(index);
  // After "ab" and "cde" ends holds 2 and 5, so text 1 is the 3 characters from 2.
  const std::uint32_t begin = at == 0 ? 0 : data_->ends[at - 1];
  return QStringView(data_->chars).mid(begin, data_->ends[at] - begin);
}

TextPack::Data& TextPack::Own() {
  if (!data_) {
    data_ = std::make_shared<Data>();
  } else if (data_.use_count() > 1) {
    data_ = std::make_shared<Data>(*data_);
  }
  // The offsets are 32-bit: a pack holds under 4 G characters.
  if (data_->chars.size() > static_cast<qsizetype>(UINT32_MAX / 2)) {
    throw std::length_error("text pack full");
  }
  return *data_;
}
