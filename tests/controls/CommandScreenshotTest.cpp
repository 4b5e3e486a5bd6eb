/*
 * Draws the two main-window buttons in five faces onto one sheet, checks each grabbed picture, and
 * saves the sheet enlarged. A fresh ButtonHost per picture is started from its stored properties,
 * shown, and then brought to the wanted face, so no state carries over from one picture to the
 * next.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QPainter>

#include <functional>

#include "CommandFixture.h"

namespace {

struct FaceShot {
  const char* name;
  Face face;
  std::function<void(ButtonHost&)> bring;
};

// Start already leaves the button on its Normal face, so that entry has nothing to do.
const FaceShot kShots[] = {
    {"Normal", Face::Normal, [](ButtonHost&) {}},
    {"HighLight", Face::HighLight, [](ButtonHost& h) { h.Move(); }},
    {"Selected", Face::Selected, [](ButtonHost& h) { h.Focus(QEvent::FocusIn); }},
    {"Pressed", Face::Pressed, [](ButtonHost& h) { h.Send(QEvent::MouseButtonPress, Qt::LeftButton); }},
    {"Disable", Face::Disable, [](ButtonHost& h) { h.button->SetEnabled(false); }},
};

// Both main-window buttons in every face, one row per face, enlarged four times, written to
// <build>/screenshots/command-faces.png for a person to look at.
TEST(CommandScreenshot, MainWindowButtonsInEveryFace) {
  // Has to come before the buttons are drawn, so that their captions find a usable family where
  // the stored one is not installed.
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  const auto instances = PropertyBag::FromFile(kMainWindowDefinition);
  const char* const buttons[] = {"Cmd_Folder", "Cmd_Exit"};
  constexpr int kLabelWidth = 64;
  constexpr int kCell = 60;
  constexpr int kRow = 31;
  // 64 + 2 * 60 = 184 wide and 6 + 31 * 5 = 161 high, or 736 x 644 once enlarged. A 53 x 25 button
  // leaves 7 pixels free in its cell and 6 in its row.
  QImage sheet(kLabelWidth + 2 * kCell, 6 + kRow * static_cast<int>(std::size(kShots)),
               QImage::Format_RGB32);
  sheet.fill(QColor(0xEC, 0xE9, 0xD8));
  QPainter painter(&sheet);
  QFont small = painter.font();
  small.setPixelSize(10);
  painter.setFont(small);
  int y = 6;
  for (const FaceShot& shot : kShots) {
    painter.drawText(QRect(4, y, kLabelWidth - 4, 25), Qt::AlignVCenter, QString::fromLatin1(shot.name));
    int x = kLabelWidth;
    for (const char* name : buttons) {
      ButtonHost host;
      host.Start(instances.value(name));
      ASSERT_TRUE(host.Show());
      shot.bring(host);
      // Grabbing the widget includes its child label, so the caption is in the picture.
      const QImage grabbed = host.button->grab().toImage();
      EXPECT_EQ(FaceOf(grabbed), shot.face) << name << " " << shot.name;
      EXPECT_EQ(grabbed.size(), QSize(53, 25));
      painter.drawImage(x, y, grabbed);
      x += kCell;
    }
    y += kRow;
  }
  painter.end();
  const QString folder = QStringLiteral(RIZUROZ_BUILD_DIR "/screenshots");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Fast scaling turns each pixel into a plain 4 x 4 block without blending colours.
  const QImage enlarged = sheet.scaled(sheet.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_TRUE(enlarged.save(folder + QStringLiteral("/command-faces.png")));
}

}  // namespace
