/*
 * Draws on a PictureBox and reads the pixels back from its picture to pin down exactly which ones
 * a call touches. The main fixture uses a green pen and an orange fill on a black ground, so
 * outline, fill and untouched pixels can be told apart. The picture and the current position carry
 * over from one call to the next, which is why tests clear the picture between cases or set the
 * position just before printing. Separate tests cover the defaults, a surface of no size and a
 * doubled device resolution.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

#include "OleColor.h"
#include "OleColors.h"
#include "PictureBox.h"
#include "QtPrinters.h"

namespace {

// Each drawing colour exists twice, as the OleColor handed to the surface and as the QColor its
// pixels are compared with; the two must be changed together.
constexpr OleColor kPen = Rgb(0, 255, 0);
constexpr OleColor kFill = Rgb(255, 128, 0);
const QColor kPenColor(0, 255, 0);
const QColor kFillColor(255, 128, 0);
const QColor kBlack(0, 0, 0);

class PictureBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(329, 329);
    box.SetForeColor(kPen);
    box.SetFillColor(kFill);
  }

  QColor At(int x, int y) const { return box.Image().pixelColor(x, y); }

  // The smallest rectangle holding every pixel that is not `background`.
  QRect Drawn(const QColor& background) const {
    const QImage& image = box.Image();
    // A null rectangle united with another gives the other, so the first differing pixel starts
    // the result. If none differs it stays null, which callers test with isNull().
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != background) {
          found |= QRect(x, y, 1, 1);
        }
      }
    }
    return found;
  }

  PictureBox box;
};

TEST(PictureBoxDefaultsTest, StartsAsTheChartSurfaceIsDesigned) {
  PictureBox box;
  box.resize(329, 329);
  EXPECT_EQ(box.BackColor(), 0u);
  EXPECT_EQ(box.ForeColor(), 0x80000008u);
  // In an OLE colour red is the lowest byte, so 0x80FF is red 255, green 128, blue 0, the same
  // orange as kFill.
  EXPECT_EQ(box.FillColor(), 0x80FFu);
  EXPECT_EQ(box.FontName(), "ＭＳ Ｐゴシック");
  EXPECT_DOUBLE_EQ(box.FontSize(), 9.75);
  EXPECT_DOUBLE_EQ(box.ScaleWidth(), 329.0);
  EXPECT_DOUBLE_EQ(box.ScaleHeight(), 329.0);
  EXPECT_EQ(box.Image().size(), QSize(329, 329));
  EXPECT_EQ(box.Image().pixelColor(164, 164), kBlack);
  EXPECT_EQ(&box.hDC(), static_cast<DeviceContext*>(&box));
}

TEST(PictureBoxDefaultsTest, ASurfaceOfNoSizeMeasuresAndDrawsNothing) {
  PictureBox box;
  box.resize(0, 0);
  EXPECT_TRUE(box.Image().isNull());
  EXPECT_GT(box.TextHeight("ファイル"), 10.0);
  EXPECT_FALSE(box.hDC().Ellipse(0, 0, 10, 10));
  // The current position moves even though there is no picture to draw on: 0 + 5 here, and Print
  // then adds one text height.
  box.Line(DrawingSurface::BoxForm::Filled, 0, 0, 5, 5, kFill);
  box.Print("ファイル");
  EXPECT_DOUBLE_EQ(box.CurrentY(), 5 + box.TextHeight("ファイル"));  // from the end of the line
}

TEST_F(PictureBoxTest, EllipseFillsItsBoxUpToTheFarEdges) {
  ASSERT_TRUE(box.hDC().Ellipse(110, 60, 10, 10));  // corners in either order
  EXPECT_EQ(At(60, 35), kFillColor);
  // The far edges are left out: a box from 10 to 110 and 10 to 60 covers pixels 10 to 109 and 10
  // to 59.
  EXPECT_EQ(Drawn(kBlack), QRect(QPoint(10, 10), QPoint(109, 59)));
  for (const QPoint rim : {QPoint(10, 35), QPoint(109, 35), QPoint(60, 10), QPoint(60, 59)}) {
    EXPECT_EQ(At(rim.x(), rim.y()), kPenColor) << rim.x() << "," << rim.y();
  }
  EXPECT_EQ(At(12, 12), kBlack);  // outside the ellipse, inside its box
}

TEST_F(PictureBoxTest, EmptyBoxesDrawNothing) {
  // A box without width, or without height as in the Pie call, is refused with false and leaves
  // the picture as it was.
  EXPECT_FALSE(box.hDC().Ellipse(10, 10, 10, 50));
  EXPECT_FALSE(box.hDC().Pie(10, 10, 50, 10, 0, 0, 1, 1));
  EXPECT_TRUE(Drawn(kBlack).isNull());
}

TEST_F(PictureBoxTest, FarCoordinatesAreSafe) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // The box is 2^32 - 1 wide, more than an int can hold, so its size and centre can't be worked
  // out in int. The centre falls next to (0, 0), which puts the whole picture in the lower right
  // quarter, the wedge asked for.
  EXPECT_TRUE(box.hDC().Pie(kMin, kMin, kMax, kMax, 0, kMax, kMax, 0));
  EXPECT_EQ(At(300, 300), kFillColor);  // inside the wedge from 6 o'clock to 3
  box.Cls();
  // Start plus extent gives 65534 here and -65536 in the next call; both boxes lie outside the
  // picture and must leave no pixel behind.
  box.Line(DrawingSurface::BoxForm::Filled, 32767, 32767, 32767, 32767, kFill);
  box.Line(DrawingSurface::BoxForm::Outlined, -32768, -32768, -32768, -32768, kFill);
  EXPECT_TRUE(Drawn(kBlack).isNull());
}

// Points of the 200 × 200 circle at (0, 0): up-right, up-left, down-left, down-right.
const QPoint kQuadrants[] = {{150, 50}, {50, 50}, {50, 150}, {150, 150}};

TEST_F(PictureBoxTest, PieRunsCounterClockwiseFromTheFirstRadialToTheSecond) {
  // filled[q] belongs to kQuadrants[q]. From 12 o'clock to 3 the wedge runs counter-clockwise past
  // 9 and 6, so the upper right quarter alone stays black. In the last case (200, 100) and (300,
  // 100) lie in one direction from the centre, which means a full turn and not an empty wedge.
  const struct {
    QPoint from, to;
    bool filled[4];
  } cases[] = {
      {{200, 100}, {100, 0}, {true, false, false, false}},   // 3 o'clock to 12
      {{100, 0}, {200, 100}, {false, true, true, true}},     // 12 to 3: three quarters
      {{0, 100}, {200, 100}, {false, false, true, true}},    // 9 to 3: the lower half
      {{100, 200}, {200, 100}, {false, false, false, true}}, // 6 to 3
      {{200, 100}, {300, 100}, {true, true, true, true}},    // one radial: the whole ellipse
  };
  for (const auto& each : cases) {
    // Without clearing, the fill of an earlier case would still be there where this one expects
    // black.
    box.Cls();
    ASSERT_TRUE(box.hDC().Pie(0, 0, 200, 200, each.from.x(), each.from.y(), each.to.x(), each.to.y()));
    for (int q = 0; q < 4; ++q) {
      const QColor expected = each.filled[q] ? kFillColor : kBlack;
      EXPECT_EQ(At(kQuadrants[q].x(), kQuadrants[q].y()), expected)
          << "from " << each.from.x() << "," << each.from.y() << " to " << each.to.x() << ","
          << each.to.y() << ", quadrant " << q;
    }
  }
}

TEST_F(PictureBoxTest, PieRadialsAreLinesThroughTheGivenPointsOnAFlatEllipse) {
  // The ellipse fills (0, 0)-(300, 100); the radial through the corner (300, 0) leaves the
  // centre at about 18 degrees, not at the 45 of the ellipse's own parameter.
  ASSERT_TRUE(box.hDC().Pie(0, 0, 300, 100, 300, 0, 0, 0));
  EXPECT_EQ(At(150, 10), kFillColor);   // straight up
  EXPECT_EQ(At(200, 15), kFillColor);   // about 34 degrees
  // This probe tells the two kinds of angle apart. It lies 100 right of and 25 above the centre
  // (150, 50), at 14 degrees and so outside the wedge. Scaled by the radii 150 and 50 it sits at
  // about 37 degrees, so using 18 unconverted as the ellipse's parameter would fill it.
  EXPECT_EQ(At(250, 25), kBlack);       // about 14 degrees
  EXPECT_EQ(At(280, 45), kBlack);       // about 2 degrees
  EXPECT_EQ(At(150, 80), kBlack);       // below the centre
  EXPECT_EQ(At(20, 45), kBlack);        // about 178 degrees
}

TEST_F(PictureBoxTest, PieIsOutlinedWithThePen) {
  ASSERT_TRUE(box.hDC().Pie(0, 0, 200, 200, 200, 100, 100, 0));
  // The radial up to 12 o'clock runs down the centre column.
  const bool onRadial = At(99, 50) == kPenColor || At(100, 50) == kPenColor;
  // The centre of a box 200 pixels wide falls between columns 99 and 100, so either may hold the
  // radial. The bounds 98 and 101 below leave room for the same reason, while the outer edges are
  // exact.
  EXPECT_TRUE(onRadial);
  EXPECT_EQ(At(150, 0), kBlack);
  const QRect drawn = Drawn(kBlack);
  EXPECT_GE(drawn.left(), 98);
  EXPECT_LE(drawn.bottom(), 101);
  EXPECT_EQ(drawn.right(), 199);
  EXPECT_EQ(drawn.top(), 0);
}

TEST_F(PictureBoxTest, LineBoxesLandOnTheLabelFramePixels) {
  // A boxed label as the chart draws one: a frame in the window-text colour around a box
  // filled with the 3-D highlight colour.
  QPalette palette = box.palette();
  // The two system colours are looked up in the widget's palette, WindowText for the frame and
  // Light for the fill; unusual values show that the right roles are read.
  palette.setColor(QPalette::WindowText, QColor(10, 20, 30));
  palette.setColor(QPalette::Light, QColor(250, 240, 230));
  box.setPalette(palette);
  const int w = static_cast<int>(std::nearbyint(box.TextWidth("ファイル")));
  const int h = static_cast<int>(std::nearbyint(box.TextHeight("ファイル")));
  const int left = 150 - w / 2, top = 100 - h / 2;
  // The last two numbers are extents, not a far corner, and both end pixels are painted. The frame
  // runs from left - 3 to left - 3 + w + 6 = left + w + 3, and the fill lies one pixel inside it
  // on all four sides.
  box.Line(DrawingSurface::BoxForm::Outlined, left - 3, top - 3, w + 6, h + 6, kWindowTextColor);
  box.Line(DrawingSurface::BoxForm::Filled, left - 2, top - 2, w + 4, h + 4, k3DHighlightColor);
  for (int y = top - 5; y <= top + h + 5; ++y) {
    for (int x = left - 5; x <= left + w + 5; ++x) {
      const bool inFrame = x >= left - 3 && x <= left + w + 3 && y >= top - 3 && y <= top + h + 3;
      const bool inFill = x >= left - 2 && x <= left + w + 2 && y >= top - 2 && y <= top + h + 2;
      const QColor expected = inFill ? QColor(250, 240, 230) : inFrame ? QColor(10, 20, 30) : kBlack;
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
  // Line leaves the current position at the far corner of its box: left - 2 + w + 4 = left + w +
  // 2.
  EXPECT_DOUBLE_EQ(box.CurrentX(), left + w + 2);
  EXPECT_DOUBLE_EQ(box.CurrentY(), top + h + 2);
}

TEST_F(PictureBoxTest, LineBoxesTakeNegativeExtents) {
  // The box spans 20 - 10 = 10 to 20 across and 20 - 5 = 15 to 20 down, both ends painted.
  box.Line(DrawingSurface::BoxForm::Filled, 20, 20, -10, -5, kFill);
  EXPECT_EQ(Drawn(kBlack), QRect(QPoint(10, 15), QPoint(20, 20)));
  box.Cls();
  // Zero extents still paint the starting pixel, unlike an ellipse in an empty box.
  box.Line(DrawingSurface::BoxForm::Outlined, 5, 5, 0, 0, kPen);
  EXPECT_EQ(Drawn(kBlack), QRect(5, 5, 1, 1));
}

TEST_F(PictureBoxTest, PrintPutsTheTextAtTheCurrentPositionAndMovesToTheNextLine) {
  box.Line(DrawingSurface::BoxForm::Filled, 30, 20, 200, 60, kFill);
  // The position has to be set after the box is drawn, because Line itself moves it, here to (230,
  // 80).
  box.SetCurrentX(40);
  box.SetCurrentY(30);
  const double width = box.TextWidth("ファイル");
  const double height = box.TextHeight("ファイル");
  box.Print("ファイル");
  EXPECT_DOUBLE_EQ(box.CurrentX(), 0.0);
  EXPECT_DOUBLE_EQ(box.CurrentY(), 30.0 + height);
  const QRect text = Drawn(kBlack) & QRect(31, 21, 199, 59);
  // The scan stays within the filled box, so the black around it isn't mistaken for glyph pixels.
  const QRect ink = [&] {
    QRect found;
    for (int y = 21; y < 80; ++y) {
      for (int x = 31; x < 230; ++x) {
        if (At(x, y) != kFillColor) {
          found |= QRect(x, y, 1, 1);
        }
      }
    }
    return found;
  }();
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.left(), 40);
  // A glyph may start a little to the right of the position because of its own side margin, so up
  // to three pixels are allowed.
  EXPECT_LE(ink.left(), 43);
  EXPECT_GE(ink.top(), 30);
  EXPECT_LE(ink.right(), 40 + std::ceil(width));
  EXPECT_LT(ink.bottom(), 30 + height);
  // No background was painted: the filled box shows around the glyphs.
  EXPECT_EQ(At(40, 30), kFillColor);
  EXPECT_EQ(At(static_cast<int>(40 + width) - 1, static_cast<int>(30 + height) - 1), kFillColor);
  EXPECT_EQ(text, QRect(QPoint(31, 21), QPoint(229, 79)));
}

TEST_F(PictureBoxTest, PrintedLinesFollowEachOther) {
  box.SetCurrentX(40);
  box.SetCurrentY(10);
  box.Print("Exit");
  // No position is set here: the first Print went back to x = 0 and down one line, so this text
  // starts at y = 10 + line.
  box.Print("Exit");
  const double line = box.TextHeight("Exit");
  const QRect ink = Drawn(kBlack);
  EXPECT_LE(ink.left(), 3);  // the second line starts at the left edge
  EXPECT_GT(ink.bottom(), 10 + line);
  EXPECT_LT(ink.bottom(), 10 + 2 * line);
  EXPECT_DOUBLE_EQ(box.CurrentY(), 10 + 2 * line);
}

TEST_F(PictureBoxTest, TextExtentsFollowTheFont) {
  const double line = box.TextHeight("a");
  EXPECT_GT(line, 10.0);
  // An empty text is still one line high though it has no width. For several lines the heights add
  // up and the widest line gives the width.
  EXPECT_DOUBLE_EQ(box.TextHeight(""), line);
  EXPECT_DOUBLE_EQ(box.TextHeight("a\nb"), 2 * line);
  EXPECT_DOUBLE_EQ(box.TextWidth(""), 0.0);
  EXPECT_GT(box.TextWidth("ファイル"), box.TextWidth("ファ"));
  EXPECT_DOUBLE_EQ(box.TextWidth("ファイル\nファ"), box.TextWidth("ファイル"));
  const double designWidth = box.TextWidth("ファイル");
  box.SetFontSize(9);
  EXPECT_DOUBLE_EQ(box.FontSize(), 9.0);
  EXPECT_LT(box.TextWidth("ファイル"), designWidth);
  box.SetFontName("Verdana");
  EXPECT_EQ(box.FontName(), "Verdana");
}

TEST_F(PictureBoxTest, ClsAndBackColourClearThePicture) {
  box.hDC().Ellipse(0, 0, 100, 100);
  box.SetCurrentX(5);
  box.SetCurrentY(6);
  box.Cls();
  EXPECT_TRUE(Drawn(kBlack).isNull());
  EXPECT_DOUBLE_EQ(box.CurrentX(), 0.0);
  EXPECT_DOUBLE_EQ(box.CurrentY(), 0.0);
  box.hDC().Ellipse(0, 0, 100, 100);
  box.SetBackColor(Rgb(1, 2, 3));
  // No pixel differs from the new colour, so changing it wiped the ellipse and the old black as
  // well.
  EXPECT_TRUE(Drawn(QColor(1, 2, 3)).isNull());
}

TEST_F(PictureBoxTest, ResizeKeepsWhatIsDrawnWhereItFits) {
  box.Line(DrawingSurface::BoxForm::Filled, 5, 5, 10, 10, kFill);
  box.resize(100, 50);
  EXPECT_EQ(box.Image().size(), QSize(100, 50));
  box.resize(400, 400);
  EXPECT_EQ(box.Image().size(), QSize(400, 400));
  // The box at 5 to 15 fitted within 100 × 50 and so survived both resizes, and the area gained by
  // growing is filled with the background colour.
  EXPECT_EQ(Drawn(kBlack), QRect(QPoint(5, 5), QPoint(15, 15)));
}

TEST_F(PictureBoxTest, PaintingCopiesThePicture) {
  box.Line(DrawingSurface::BoxForm::Filled, 5, 5, 10, 10, kFill);
  // grab() renders the widget through its paint event, so this checks what appears on screen and
  // not just the stored picture.
  const QImage shown = box.grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 10), kFillColor);
  EXPECT_EQ(shown.pixelColor(20, 20), kBlack);
}

// A surface on a screen with twice the pixels.
class DoubleResolutionBox : public PictureBox {
 protected:
  // Overriding the ratio makes the doubled drawing testable on a screen of any resolution.
  double DeviceRatio() const override { return 2.0; }
};

TEST(PictureBoxHighDpiTest, DrawsAtDeviceResolutionInLogicalPixels) {
  DoubleResolutionBox box;
  box.resize(329, 329);
  EXPECT_DOUBLE_EQ(box.ScaleWidth(), 329.0);
  const QImage& image = box.Image();
  EXPECT_EQ(image.size(), QSize(658, 658));
  EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2.0);
  box.Line(DrawingSurface::BoxForm::Outlined, 10, 10, 0, 0, kFill);
  for (int y = 18; y <= 23; ++y) {
    for (int x = 18; x <= 23; ++x) {
      // Logical pixel (10, 10) becomes device pixels 20 and 21 both ways. The loop looks two
      // pixels further out on each side to catch a line that is too thick or shifted.
      const bool inside = x >= 20 && x <= 21 && y >= 20 && y <= 21;
      ASSERT_EQ(box.Image().pixelColor(x, y), inside ? kFillColor : kBlack) << x << "," << y;
    }
  }
}

}  // namespace
