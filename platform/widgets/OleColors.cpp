#include "OleColors.h"

#include <QGuiApplication>

#include <array>

namespace {
struct SystemRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

constexpr QPalette::ColorGroup kActive = QPalette::Active;

// Indexed by system colour number. Qt's own palettes name these roles the same way: the
// white client background of windows and text fields is Base, the grey face of dialogs and
// buttons is Button (and Window), the edges of raised elements run Light, Midlight, Dark,
// Shadow from the lit side to the deepest shadow.
constexpr std::array<SystemRole, 31> kRoles{{
    {kActive, QPalette::Button},           // 0 scroll bar
    {kActive, QPalette::Dark},             // 1 desktop
    {kActive, QPalette::Highlight},        // 2 active caption
    {kActive, QPalette::Mid},              // 3 inactive caption
    {kActive, QPalette::Window},           // 4 menu
    {kActive, QPalette::Base},             // 5 window
    {kActive, QPalette::Shadow},           // 6 window frame
    {kActive, QPalette::WindowText},       // 7 menu text
    {kActive, QPalette::WindowText},       // 8 window text
    {kActive, QPalette::HighlightedText},  // 9 caption text
    {kActive, QPalette::Button},           // 10 active border
    {kActive, QPalette::Button},           // 11 inactive border
    {kActive, QPalette::Dark},             // 12 application workspace
    {kActive, QPalette::Highlight},        // 13 highlight
    {kActive, QPalette::HighlightedText},  // 14 highlighted text
    {kActive, QPalette::Button},           // 15 button face
    {kActive, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::WindowText},  // 17 grey text
    {kActive, QPalette::ButtonText},       // 18 button text
    {kActive, QPalette::WindowText},       // 19 inactive caption text
    {kActive, QPalette::Light},            // 20 3-D highlight
    {kActive, QPalette::Shadow},           // 21 3-D dark shadow
    {kActive, QPalette::Midlight},         // 22 3-D light
    {kActive, QPalette::ToolTipText},      // 23 tooltip text
    {kActive, QPalette::ToolTipBase},      // 24 tooltip background
    {kActive, QPalette::NoRole},           // 25 unused
    {kActive, QPalette::Link},             // 26 hot-tracked item
    {kActive, QPalette::Highlight},        // 27 active caption gradient
    {kActive, QPalette::Mid},              // 28 inactive caption gradient
    {kActive, QPalette::Highlight},        // 29 menu highlight
    {kActive, QPalette::Window},           // 30 menu bar
}};
}  // namespace

QColor OleColors::ToQColor(OleColor color, const QPalette& palette) {
  if (!IsSystemColor(color)) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
  }
  const OleColor index = color & ~kSystemColorFlag;
  if (index >= kRoles.size() || kRoles[index].role == QPalette::NoRole) {
    // The system answers an unknown index with 0, which is black.
    return QColor(0, 0, 0);
  }
  return palette.color(kRoles[index].group, kRoles[index].role);
}

QColor OleColors::ToQColor(OleColor color) { return ToQColor(color, QGuiApplication::palette()); }
