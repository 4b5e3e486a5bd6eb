/*
 * Checks how OleColors turns a number into a QColor. A plain value carries its own blue, green and
 * red bytes; one with kSystemColorFlag set names an index that is looked up in the palette given.
 * The palette built here has a different colour for each role, so a lookup of the wrong role shows
 * up.
 */
#include <gtest/gtest.h>

#include <QPalette>

#include "OleColor.h"
#include "OleColors.h"
#include "QtPrinters.h"

namespace {

// A palette in which every role has a colour of its own.
QPalette Distinct() {
  QPalette palette;
  // Starting at 1 keeps black out of the palette, so black in the last test cannot come from a
  // role.
  int shade = 1;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto each = static_cast<QPalette::ColorRole>(role);
    palette.setColor(QPalette::Active, each, QColor(shade, 0, 0));
    palette.setColor(QPalette::Inactive, each, QColor(shade, 0, 0));
    // Disabled colours are shades of green and the others shades of red, which tells index 17
    // (disabled text) from index 8, though both use WindowText.
    palette.setColor(QPalette::Disabled, each, QColor(0, shade, 0));
    ++shade;
  }
  return palette;
}

TEST(OleColorsTest, PlainValuesAreBlueGreenRed) {
  // Red is the lowest byte: 0x0080FF has 0xFF = 255 red, 0x80 = 128 green and no blue. The 0x01 on
  // top of 0x01123456 changes nothing.
  const struct {
    OleColor value;
    QColor expected;
  } cases[] = {
      {0x000000, QColor(0, 0, 0)},        {0x0080FF, QColor(255, 128, 0)},
      {0xFF0000, QColor(0, 0, 255)},      {Rgb(255, 255, 192), QColor(255, 255, 192)},
      {0x00123456, QColor(0x56, 0x34, 0x12)}, {0x01123456, QColor(0x56, 0x34, 0x12)},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(OleColors::ToQColor(each.value, Distinct()), each.expected) << std::hex << each.value;
  }
}

TEST(OleColorsTest, SystemColoursTakeTheirPaletteRole) {
  const QPalette palette = Distinct();
  const struct {
    OleColor index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  } cases[] = {
      {8, QPalette::Active, QPalette::WindowText},   {20, QPalette::Active, QPalette::Light},
      {5, QPalette::Active, QPalette::Base},         {15, QPalette::Active, QPalette::Button},
      {18, QPalette::Active, QPalette::ButtonText},  {13, QPalette::Active, QPalette::Highlight},
      {14, QPalette::Active, QPalette::HighlightedText}, {16, QPalette::Active, QPalette::Dark},
      {21, QPalette::Active, QPalette::Shadow},      {22, QPalette::Active, QPalette::Midlight},
      {17, QPalette::Disabled, QPalette::WindowText}, {24, QPalette::Active, QPalette::ToolTipBase},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(OleColors::ToQColor(kSystemColorFlag | each.index, palette),
              palette.color(each.group, each.role))
        << each.index;
  }
  EXPECT_EQ(OleColors::ToQColor(kWindowTextColor, palette), palette.color(QPalette::WindowText));
  EXPECT_EQ(OleColors::ToQColor(k3DHighlightColor, palette), palette.color(QPalette::Light));
}

TEST(OleColorsTest, UnknownSystemIndicesAreBlack) {
  // 25 comes directly after 24, the highest index mapped in the test above.
  for (const OleColor index : {25u, 31u, 0xFFFFu, 0x7FFFFFFFu}) {
    EXPECT_EQ(OleColors::ToQColor(kSystemColorFlag | index, Distinct()), QColor(0, 0, 0)) << index;
  }
}

}  // namespace
