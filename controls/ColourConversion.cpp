#include "ColourConversion.h"

#include "OleColors.h"

namespace {
// Stored properties accept system colour indices 0 to 24.
constexpr OleColor kLastStoredSystemIndex = 24;
}  // namespace

std::optional<QColor> ToQColor(OleColor colour, const QPalette& palette) {
  const bool plain = (colour & 0xFF000000u) == 0;
  const bool system = (colour & kSystemColorFlag) != 0 && (colour & ~kSystemColorFlag) <= kLastStoredSystemIndex;
  if (!plain && !system) {
    return std::nullopt;
  }
  // One mapping of system colours for the whole program: the drawing surface's.
  return OleColors::ToQColor(colour, palette);
}

std::optional<QColor> ParseColourText(QStringView text) {
  if (text.startsWith(u"&H", Qt::CaseInsensitive)) {
    text = text.mid(2);
  }
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  if (!ok || text.size() != 6) {
    return std::nullopt;
  }
  return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF));
}
