#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QtEndian>

#include "Command.h"

namespace {

const char* const kSkins[] = {"Normal", "HighLight", "HighLightSelect", "Selected", "Pressed", "Disable"};

QString PathOf(const char* skin) { return QStringLiteral(":/controls/skins/%1.bmp").arg(skin); }

TEST(Skins, AreTwentyFourBitPicturesOf64By25) {
  Command button;  // registers the embedded skins
  for (const char* skin : kSkins) {
    QFile file(PathOf(skin));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << skin;
    const QByteArray data = file.readAll();
    ASSERT_GE(data.size(), 54) << skin;
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 28), 24) << skin;  // bits per pixel
    EXPECT_EQ(QImage::fromData(data).size(), QSize(64, 25)) << skin;
  }
}

TEST(Skins, HighLightSelectIsHighLight) {
  const Command button;
  EXPECT_FALSE(button.HighLight.isNull());
  EXPECT_EQ(button.HighLightSelect, button.HighLight);
}

TEST(Skins, RingColours) {
  const Command button;
  struct Case {
    const QImage Command::*skin;
    int x, y;
    QRgb colour;
  };
  const Case cases[] = {
      {&Command::Normal, 30, 1, 0x003C74},   {&Command::Normal, 30, 2, 0xF3F3EE},
      {&Command::Normal, 30, 21, 0xE2DFD6},  {&Command::Normal, 30, 22, 0xD6D0C5},
      {&Command::Normal, 30, 23, 0x003C74},  {&Command::Normal, 1, 12, 0x003C74},
      {&Command::Normal, 62, 12, 0x003C74},  {&Command::Normal, 0, 12, 0xE1DDCA},
      {&Command::Normal, 10, 0, 0xE0DCC9},   {&Command::HighLight, 30, 2, 0xFFF0CF},
      {&Command::HighLight, 30, 3, 0xFDD889}, {&Command::HighLight, 30, 21, 0xF8B330},
      {&Command::HighLight, 30, 22, 0xE59700}, {&Command::HighLight, 30, 1, 0x003C74},
      {&Command::Selected, 30, 2, 0xCEE7FF}, {&Command::Selected, 30, 22, 0x6982EE},
      {&Command::Pressed, 30, 0, 0xECE9D8},  {&Command::Pressed, 30, 1, 0xE0DCC9},
      {&Command::Pressed, 30, 2, 0x003C74},  {&Command::Pressed, 30, 3, 0xD1CCC1},
      {&Command::Pressed, 30, 21, 0xF2F1EE}, {&Command::Pressed, 30, 22, 0x003C74},
      {&Command::Pressed, 2, 12, 0x003C74},  {&Command::Pressed, 3, 12, 0xD7D4CA},
      {&Command::Pressed, 60, 12, 0xE4E3DB}, {&Command::Pressed, 61, 12, 0x003C74},
      {&Command::Disable, 30, 0, 0xECE9D8},  {&Command::Disable, 30, 1, 0xC9C7BA},
      {&Command::Disable, 30, 2, 0xF5F4EA},  {&Command::Disable, 30, 22, 0xF5F4EA},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((button.*c.skin).pixel(c.x, c.y) & 0xFFFFFF, c.colour) << c.x << "," << c.y;
  }
}

TEST(Skins, CornersCurveTheOutline) {
  const Command button;
  for (const QImage* skin : {&button.Normal, &button.Selected, &button.Disable}) {
    const QRgb outline = skin->pixel(30, 1);
    // Each corner's outline pixel nearest the corner is blended, not the outline colour.
    for (const QPoint corner : {QPoint(1, 1), QPoint(62, 1), QPoint(1, 23), QPoint(62, 23)}) {
      EXPECT_NE(skin->pixel(corner), outline);
    }
    EXPECT_EQ(skin->pixel(3, 1), outline);
    EXPECT_EQ(skin->pixel(1, 3), outline);
  }
}

}  // namespace
