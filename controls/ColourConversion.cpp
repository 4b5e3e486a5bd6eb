#include "ColourConversion.h"

#include <array>

namespace {

// The system colour indices in their stored order, mapped to the closest palette roles.
constexpr std::array<QPalette::ColorRole, 25> kSystemRoles = {
    QPalette::Button,           // 0 scroll bar
    QPalette::Dark,             // 1 desktop
    QPalette::Highlight,        // 2 active caption
    QPalette::Mid,              // 3 inactive caption
    QPalette::Window,           // 4 menu
    QPalette::Base,             // 5 window
    QPalette::Shadow,           // 6 window frame
    QPalette::WindowText,       // 7 menu text
    QPalette::WindowText,       // 8 window text
    QPalette::HighlightedText,  // 9 caption text
    QPalette::Button,           // 10 active border
    QPalette::Button,           // 11 inactive border
    QPalette::Mid,              // 12 application workspace
    QPalette::Highlight,        // 13 highlight
    QPalette::HighlightedText,  // 14 highlighted text
    QPalette::Button,           // 15 button face
    QPalette::Mid,              // 16 button shadow
    QPalette::PlaceholderText,  // 17 grey text
    QPalette::ButtonText,       // 18 button text
    QPalette::WindowText,       // 19 inactive caption text
    QPalette::Light,            // 20 3-D highlight
    QPalette::Shadow,           // 21 3-D dark shadow
    QPalette::Midlight,         // 22 3-D light
    QPalette::ToolTipText,      // 23 tooltip text
    QPalette::ToolTipBase,      // 24 tooltip background
};

}  // namespace

std::optional<QColor> ToQColor(OleColor colour, const QPalette& palette) {
  if ((colour & 0xFF000000u) == 0) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
  }
  const OleColor index = colour & ~kSystemColorFlag;
  if ((colour & kSystemColorFlag) == 0 || index >= kSystemRoles.size()) {
    return std::nullopt;
  }
  return palette.color(QPalette::Active, kSystemRoles[index]);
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
