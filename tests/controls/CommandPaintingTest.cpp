/*
 * Checks the painted face of a Command pixel by pixel: the gradient, the band of edges and corners
 * taken from a skin picture, the caption position, and when a repaint happens. The tests build a
 * fresh ButtonHost, call Start first, bring the button to a face through an input event or a
 * direct call, and then read FaceImage. State fields are set straight on the button where a test
 * needs a state without the inputs that lead to it. Coordinates are for the 53 x 25 face unless a
 * test resizes the button.
 */
#include <gtest/gtest.h>

#include "CommandFixture.h"

namespace {

// Drops the alpha byte, so that face and skin pixels compare by colour even if the two images
// store alpha differently.
QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// One gradient channel at a row of a 25-pixel-high face: 16-bit channels, 24 steps.
int Channel(int top, int bottom, int row) {
  // From 0xFF to 0xC6 at row 12: 65280 + (50688 - 65280) * 12 / 24 = 57984, and the shift gives
  // 226. The last gradient row, 23, gives 200, so the end value 198 is approached but not reached.
  return (top * 256 + (bottom * 256 - top * 256) * row / 24) >> 8;
}

TEST(CommandPainting, GradientFollowsTheState) {
  struct Case {
    const char* name;
    Command::ButtonState state;
    bool previousInvert;
    bool lightAtTop;
  };
  // Where the state alone decides the direction, the row starts from the opposite bInvert, so a
  // flag left untouched would fail. The two bsHighLightSelect rows expect the flag to survive the
  // paint.
  const Case cases[] = {
      {"normal", Command::bsNormal, true, true},
      {"selected", Command::bsSelected, true, true},
      {"highlight", Command::bsHighLight, false, false},
      {"highlight-selected keeps inverted", Command::bsHighLightSelect, true, false},
      {"highlight-selected keeps upright", Command::bsHighLightSelect, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonHost host;
    host.Start();
    host.button->bytState = c.state;
    host.button->bInvert = c.previousInvert ? Command::kTrue : Command::kFalse;
    host.Send(QEvent::MouseButtonPress, Qt::LeftButton);  // paints Pressed in any state
    EXPECT_EQ(LightAtTop(host.button->FaceImage()), c.lightAtTop);
    EXPECT_EQ(host.button->bInvert, c.lightAtTop ? Command::kFalse : Command::kTrue);
  }
}

TEST(CommandPainting, GradientRowsWithoutASkin) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  button.Normal = QImage();  // a missing picture: the band is skipped, the gradient stays
  button.Visible();
  // Held by reference, so the last check below sees the repaint caused by Move.
  const QImage& face = button.FaceImage();
  ASSERT_EQ(face.size(), QSize(53, 25));
  EXPECT_EQ(Rgb(face, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Rgb(face, 51, 0), 0xFFFFFFu);
  for (const int row : {0, 12, 23}) {
    EXPECT_EQ(face.pixelColor(20, row),
              QColor(Channel(0xFF, 0xC6, row), Channel(0xFF, 0xC5, row), Channel(0xFF, 0xD7, row)))
        << "row " << row;
  }
  const QColor background = button.palette().color(QPalette::Button);
  EXPECT_EQ(face.pixelColor(20, 24), background);  // the last row and column are the band's
  EXPECT_EQ(face.pixelColor(52, 10), background);

  button.HighLight = QImage();
  host.Move();
  EXPECT_EQ(face.pixelColor(20, 0), QColor(0xC6, 0xC5, 0xD7));  // inverted: grey-violet on top
}

TEST(CommandPainting, BandComesFromTheSkin) {
  struct Case {
    const char* name;
    void (*paint)(ButtonHost&);
    const QImage Command::*skin;
  };
  const Case cases[] = {
      {"normal", [](ButtonHost& h) { h.button->Visible(); }, &Command::Normal},
      {"highlight", [](ButtonHost& h) { h.Move(); }, &Command::HighLight},
      {"selected", [](ButtonHost& h) { h.Focus(QEvent::FocusIn); }, &Command::Selected},
      {"pressed", [](ButtonHost& h) { h.Send(QEvent::MouseButtonPress, Qt::LeftButton); }, &Command::Pressed},
      {"disable", [](ButtonHost& h) { h.button->SetEnabled(false); }, &Command::Disable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonHost host;
    host.Start();
    c.paint(host);
    const QImage& face = host.button->FaceImage();
    const QImage& skin = (*host.button).*c.skin;
    // The 4 x 4 corners are copied as they are; the edges are stretched along their length.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Rgb(face, x, y), Rgb(skin, x, y));
        // The skin's right corners start at column 60 and the face's at 49, since the face is 11
        // columns narrower.
        EXPECT_EQ(Rgb(face, 49 + x, y), Rgb(skin, 60 + x, y));
        EXPECT_EQ(Rgb(face, x, 21 + y), Rgb(skin, x, 21 + y));
        EXPECT_EQ(Rgb(face, 49 + x, 21 + y), Rgb(skin, 60 + x, 21 + y));
      }
    }
    for (const int row : {1, 2, 3, 21, 22}) {
      // Column 26 lies in the stretched part of the top and bottom edges, which takes its colour
      // from skin column 31 here.
      EXPECT_EQ(Rgb(face, 26, row), Rgb(skin, 31, row)) << "row " << row;
    }
    for (const int column : {1, 2, 3}) {
      EXPECT_EQ(Rgb(face, column, 4), Rgb(skin, column, 4)) << "column " << column;
    }
  }
}

TEST(CommandPainting, PressedOutlineIsOnePixelFurtherIn) {
  ButtonHost host;
  host.Start();
  host.Send(QEvent::MouseButtonPress, Qt::LeftButton);
  const QImage& face = host.button->FaceImage();
  EXPECT_EQ(Rgb(face, 26, 2), 0x003C74u);
  EXPECT_EQ(Rgb(face, 2, 12), 0x003C74u);
  EXPECT_EQ(Rgb(face, 50, 12), 0x003C74u);
  // Without this check a thicker outline that also covered row 1 would pass.
  EXPECT_NE(Rgb(face, 26, 1), 0x003C74u);
}

TEST(CommandPainting, CaptionSitsInTheMiddle) {
  struct Case {
    QSize size;
    int top;  // (H - 195 - 20) / 2 twips, to the nearest pixel
  };
  // With 15 twips to a pixel, height 25 gives (375 - 215) / 2 = 80 twips, or 5.33 pixels, hence 5;
  // height 50 gives 267.5 twips, or 17.83, hence 18.
  for (const Case& c : {Case{{53, 25}, 5}, Case{{53, 50}, 18}, Case{{117, 28}, 7}}) {
    ButtonHost host;
    host.Start();
    host.button->resize(c.size);
    host.button->Visible();
    EXPECT_EQ(host.button->LblMsg->geometry(), QRect(0, c.top, c.size.width(), 13))
        << c.size.width() << "x" << c.size.height();
  }
}

TEST(CommandPainting, ResizeRepaintsAtTheNewSize) {
  ButtonHost host;
  host.Start();
  // Hovering first makes the final check meaningful: the resize paints Normal, not the highlighted
  // face shown before it.
  host.Move();
  host.button->resize(80, 30);
  QApplication::sendPostedEvents();
  host.window.show();  // delivers the pending resize
  EXPECT_EQ(host.button->FaceImage().size(), QSize(80, 30));
  EXPECT_EQ(FaceOf(host.button->FaceImage()), Face::Normal);
}

TEST(CommandPainting, PollPaintsNothingWhileTheStateHolds) {
  ButtonHost host;
  host.Start();
  const std::uint64_t paints = host.button->FacePaintCount();
  for (int tick = 0; tick < 5; ++tick) {
    host.PollWithPointerOver(nullptr);
  }
  EXPECT_EQ(host.button->FacePaintCount(), paints);
}

}  // namespace
