#include "NameKeyTable.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "FileName.h"
#include "ParallelSlices.h"

namespace {

// The locale's collator with case ignored; null in the C locale, or where the locale has
// none (every name then sorts by its folded code points).
class Collator {
 public:
  Collator() {
    const QLocale locale;
    if (locale.language() == QLocale::C) {
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1().constData(), &status);
    if (U_FAILURE(status)) {
      collator_ = nullptr;
      return;
    }
    ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    // Secondary strength: accents count, letter case does not.
    ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
  }
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;
  ~Collator() {
    if (collator_ != nullptr) {
      ucol_close(collator_);
    }
  }

  // Appends the key of `name` (folded, in its shown form) to `out`.
  void Append(const QString& name, std::vector<unsigned char>& out) const {
    const QString folded = FileName::ForDisplay(name).toCaseFolded();
    if (collator_ == nullptr) {
      const QByteArray utf8 = folded.toUtf8();
      out.insert(out.end(), utf8.constBegin(), utf8.constEnd());
      return;
    }
    const std::size_t at = out.size();
    const auto length = static_cast<std::int32_t>(std::min<qsizetype>(folded.size(), std::numeric_limits<std::int32_t>::max() / 4));
    std::size_t room = 16 + static_cast<std::size_t>(length) * 2;
    for (;;) {
      out.resize(at + room);
      const std::int32_t size = ucol_getSortKey(collator_, reinterpret_cast<const UChar*>(folded.utf16()), length,
                                                out.data() + at, static_cast<std::int32_t>(room));
      if (size <= 0) {
        out.resize(at);
        return;
      }
      if (static_cast<std::size_t>(size) <= room) {
        // The key ends with a NUL that a comparison of lengths makes needless.
        out.resize(at + static_cast<std::size_t>(size) - 1);
        return;
      }
      room = static_cast<std::size_t>(size);
    }
  }

 private:
  UCollator* collator_ = nullptr;
};

}  // namespace

NameKeyTable::NameKeyTable(std::size_t count, const std::function<QString(std::size_t)>& nameAt) {
  const int threads = ParallelThreads(count);
  buffers_.resize(static_cast<std::size_t>(threads));
  // Offsets first: a buffer may move while it grows.
  std::vector<std::uint32_t> ends(count);
  keys_.resize(count);
  ParallelSlices(count, threads, [&](std::size_t slice, std::size_t begin, std::size_t end) {
    const Collator collator;
    auto buffer = std::make_unique<std::vector<unsigned char>>();
    buffer->reserve((end - begin) * 24);
    for (std::size_t i = begin; i < end; ++i) {
      collator.Append(nameAt(i), *buffer);
      ends[i] = static_cast<std::uint32_t>(std::min<std::size_t>(buffer->size(), UINT32_MAX));
    }
    std::uint32_t start = 0;
    for (std::size_t i = begin; i < end; ++i) {
      keys_[i] = Key{buffer->data() + start, ends[i] - start};
      start = ends[i];
    }
    buffers_[slice] = std::move(buffer);
  });
}

int NameKeyTable::Compare(std::size_t a, std::size_t b) const {
  const Key& x = keys_[a];
  const Key& y = keys_[b];
  const std::uint32_t common = std::min(x.length, y.length);
  if (const int c = common != 0 ? std::memcmp(x.bytes, y.bytes, common) : 0; c != 0) {
    return c;
  }
  return x.length < y.length ? -1 : (x.length > y.length ? 1 : 0);
}
