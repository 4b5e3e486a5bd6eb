/*
 * Checks how the properties of the Command button act on its painted face, its caption label and
 * its host. Reading a property is not passive here: a read can switch the button on, repaint the
 * normal face or reset the caption colour, so the order of reads within a test matters. Most tests
 * call ButtonHost::Start first, then watch the PropertyChanged signal, the paint count and sampled
 * pixels.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "CommandFixture.h"

namespace {

// Takes the first argument of each recorded signal, the property name, in the order the signals
// came.
QStringList Notices(const QSignalSpy& spy) {
  QStringList names;
  for (const QList<QVariant>& call : spy) {
    names << call.at(0).toString();
  }
  return names;
}

// Start is left out on purpose, because the first call of Enabled() is itself what sets the flags
// and paints the normal face.
TEST(CommandMembers, FirstReadOfEnabledSwitchesTheButtonOn) {
  ButtonHost host;
  Command& button = *host.button;
  EXPECT_TRUE(button.Enabled());
  EXPECT_EQ(button.bEnabled, Command::kTrue);
  EXPECT_EQ(button.bytFirstRun, 1);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Normal);
  EXPECT_TRUE(button.LblMsg->isEnabled());

  button.SetEnabled(false);
  EXPECT_FALSE(button.Enabled());  // once switched on, reading no longer overrides
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Disable);
  EXPECT_FALSE(button.LblMsg->isEnabled());
  EXPECT_TRUE(button.isEnabled());  // the widget keeps taking events
}

TEST(CommandMembers, WritesNotifyTheHost) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  QSignalSpy notices(&button, &Command::PropertyChanged);
  const std::uint64_t paints = button.FacePaintCount();
  button.SetCaption(QStringLiteral("Exit"));
  button.SetFont(QFont(QStringLiteral("IPAGothic"), 12));
  // Compared at this point because later writes, such as the font colour, do paint.
  EXPECT_EQ(button.FacePaintCount(), paints);  // neither repaints
  button.SetEnabled(true);
  button.SetVisible(1);
  button.SetFontColour(0x0000FF);
  EXPECT_EQ(Notices(notices), (QStringList{"Caption", "Font", "Enabled", "Visible", "FontColour"}));
  EXPECT_EQ(button.Caption(), QStringLiteral("Exit"));
  EXPECT_EQ(button.Font().family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(button.FontColour(), 0x0000FFu);
  EXPECT_EQ(button.LblMsg->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
}

TEST(CommandMembers, VisibleZeroHidesOnlyTheFace) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  // A green window behind the button makes a transparent face visible in a grab of the window; the
  // colour at 26,1 tells window from face.
  host.window.setAutoFillBackground(true);
  host.window.setPalette(QPalette(QColor(0x10, 0x80, 0x20)));
  QSignalSpy notices(&button, &Command::PropertyChanged);

  button.SetVisible(0);
  EXPECT_EQ(button.Visible(), 0);
  EXPECT_EQ(button.BackStyle(), 0);
  EXPECT_FALSE(button.LblMsg->isHidden());
  const QImage shown = host.window.grab(button.geometry()).toImage();
  EXPECT_EQ(shown.pixelColor(26, 1), QColor(0x10, 0x80, 0x20));  // the window shows through
  host.Move();
  EXPECT_EQ(button.bytState, Command::bsHighLight);  // input goes on

  // Any value but 0 is stored as 255. Each write sends a notice even when the stored value stays
  // the same, so these three and the earlier 0 make four.
  for (const std::uint8_t value : {1, 7, 255}) {
    button.SetVisible(value);
    EXPECT_EQ(button.Visible(), 255);
  }
  EXPECT_EQ(notices.count(), 4);
  const QImage opaque = host.window.grab(button.geometry()).toImage();
  EXPECT_EQ(opaque.pixelColor(26, 1), QColor(0x00, 0x3C, 0x74));
}

// Reading Visible() paints the normal face over the highlighted one but leaves bytState alone, so
// face and state can differ after a read. While the button is disabled, reads do not paint.
TEST(CommandMembers, ReadsRepaintTheNormalFaceWhileEnabledOnly) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  host.Move();
  ASSERT_EQ(FaceOf(button.FaceImage()), Face::HighLight);
  button.Visible();
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Normal);
  EXPECT_EQ(button.bytState, Command::bsHighLight);  // the state stays

  button.SetEnabled(false);
  const std::uint64_t paints = button.FacePaintCount();
  button.Visible();
  button.FontColour();
  EXPECT_EQ(button.FacePaintCount(), paints);
}

TEST(CommandMembers, RefreshForcesBlackCaptionUntilTheFirstRun) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  button.SetFontColour(0x0000FF);
  // With the flag back at 0, the next read returns the old colour and then resets it to black, so
  // two equal reads give different results.
  button.bytFirstRun = 0;
  EXPECT_EQ(button.FontColour(), 0x0000FFu);  // read, then the refresh forces black
  EXPECT_EQ(button.FontColour(), 0u);
}

TEST(CommandMembers, InvalidFontColourChangesNothing) {
  // The second value has the top bit that marks a system colour, with index 25. Each value gets a
  // new host, so no state carries over.
  for (const OleColor invalid : {0x01000000u, 0x80000000u | 25u, 0xFFFFFFFFu}) {
    ButtonHost host;
    host.Start();
    Command& button = *host.button;
    button.SetFontColour(0x00FF00);
    QSignalSpy notices(&button, &Command::PropertyChanged);
    const std::uint64_t paints = button.FacePaintCount();
    button.SetFontColour(invalid);
    EXPECT_EQ(button.FontColour(), 0x00FF00u);
    EXPECT_EQ(notices.count(), 0);
    EXPECT_GT(button.FacePaintCount(), paints);  // it still repaints
  }
}

// The property returns the system colour code as it was written; the label gets the actual colour,
// taken from the button's palette.
TEST(CommandMembers, SystemColoursComeFromThePalette) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  button.SetFontColour(kWindowTextColor);
  EXPECT_EQ(button.FontColour(), kWindowTextColor);
  EXPECT_EQ(button.LblMsg->palette().color(QPalette::Active, QPalette::WindowText),
            button.palette().color(QPalette::Active, QPalette::WindowText));
}

}  // namespace
