#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "Nearest.h"
#include "OleColors.h"
#include "PictureBox.h"
#include "PieHitTest.h"
#include "QtTextList.h"
#include "ShownText.h"
#include "cPieChart.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);
// The cases expect this colour wherever neither the pie nor a label is drawn.
const QColor kBlack(0, 0, 0);

// A chart on the real picture box and list box.
struct RealChart {
  RealChart(int width, int height) {
    box.resize(width, height);
    chart.SetCanvas(&box);
    chart.SetLegend(&legend);
  }
  // A colour of -1 leaves the choice to the chart, and that choice is what these tests check.
  void Add(double size, const QString& text) {
    chart.Sections()->Add(size, -1, text, QStringLiteral("/r/") + text + QStringLiteral("/"));
  }
  // Rounds to the nearest pixel, since the wedge samples are computed as fractions. The point must
  // lie within the image.
  QColor At(double x, double y) const {
    return box.Image().pixelColor(static_cast<int>(std::lround(x)),
                                  static_cast<int>(std::lround(y)));
  }
  QStringList Legend() const {
    QStringList lines;
    for (int i = 0; i < legend.ListCount(); ++i) {
      lines << legend.List(i);
    }
    return lines;
  }
  // The chart is given pointers to the box and the legend, so it is declared last and destroyed
  // first.
  PictureBox box;
  QtTextList legend;
  cPieChart chart;
};

struct Probe {
  double x;
  double y;
  QColor colour;
};

struct PixelCase {
  const char* name;
  int width;
  int height;
  std::vector<double> sizes;
  std::vector<Probe> probes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PixelCase. It prints the case's name in place of its raw bytes.
void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

class cPieChartPixelTest : public ::testing::TestWithParam<PixelCase> {};

// 329 × 329: centre (164, 164), half-axes 115, so the disc covers 49..278 on both axes. On a
// wider surface the same rule gives an ellipse wider than high. The right rim carries the label.
TEST_P(cPieChartPixelTest, WholeEllipseCoversItsBox) {
  const PixelCase& c = GetParam();
  RealChart r(c.width, c.height);
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    r.Add(c.sizes[i], QStringLiteral("s%1").arg(i));
  }
  r.chart.Draw();
  for (const Probe& p : c.probes) {
    // Comparing rgb() values checks the 8-bit channels and leaves out how each QColor stores them.
    EXPECT_EQ(r.At(p.x, p.y).rgb(), p.colour.rgb()) << c.name << " at " << p.x << "," << p.y;
  }
}

// With 40 equal sections each has 1/40 = 2.5 %, below the 3 % limit for a slice of its own, so all
// of them end up in one gathered green slice.
std::vector<double> Equal(int count) {
  return std::vector<double>(static_cast<std::size_t>(count), 1.0);
}

// The probes lie a few pixels on either side of the rim: on the square the disc begins at 164 -
// 115 = 49, so 52 is red and 45 black. On the right the probe moves out to 300, clear of the label
// around 279. At 400 × 200 the half-axes are about 140 and 70; (120, 40) is inside the ellipse's
// box but outside the ellipse, since (80/140)² + (60/70)² is about 1.06.
INSTANTIATE_TEST_SUITE_P(cPieChart, cPieChartPixelTest,
                         ::testing::Values(PixelCase{"Square329",
                                                     329,
                                                     329,
                                                     {1},
                                                     {{164, 164, kRed},
                                                      {164, 52, kRed},
                                                      {52, 164, kRed},
                                                      {164, 275, kRed},
                                                      {164, 45, kBlack},
                                                      {45, 164, kBlack},
                                                      {164, 282, kBlack},
                                                      {300, 164, kBlack}}},
                                           PixelCase{"FortyEqualIsGreen",
                                                     329,
                                                     329,
                                                     Equal(40),
                                                     {{164, 164, kGreen}, {164, 60, kGreen}}},
                                           PixelCase{"WiderThanHigh",
                                                     400,
                                                     200,
                                                     {1},
                                                     {{200, 100, kRed},
                                                      {65, 100, kRed},
                                                      {200, 33, kRed},
                                                      {200, 166, kRed},
                                                      {54, 100, kBlack},
                                                      {200, 26, kBlack},
                                                      {200, 173, kBlack},
                                                      {120, 40, kBlack}}}),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                           // The name becomes part of the test's name, so it must be unique within
                           // its group and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

struct WedgeCase {
  const char* name;
  std::vector<double> sizes;    // smallest first, as the breakdown hands them over
  std::vector<QColor> colours;  // of the slices after grouping
  QStringList legend;
};

void PrintTo(const WedgeCase& c, std::ostream* out) { *out << c.name; }

class cPieChartWedgeTest : public ::testing::TestWithParam<WedgeCase> {};

// Each slice is sampled inside its wedge, at 60 % of the radius on its middle angle (the
// labels sit on the rim, so they never cover the sample).
TEST_P(cPieChartWedgeTest, SlicesTakeTheirColoursClockwiseFromTheRight) {
  const WedgeCase& c = GetParam();
  RealChart r(329, 329);
  const char* names[] = {"d", "c", "b", "a"};
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    r.Add(c.sizes[i], QString::fromLatin1(names[i]));
  }
  r.chart.Draw();
  EXPECT_EQ(r.Legend(), NumbersInUserLocale(c.legend));

  double total = 0;
  for (const auto& section : *r.chart.Sections()) {
    total += section->Size();
  }
  ASSERT_EQ(static_cast<std::size_t>(r.chart.Sections()->Count()), c.colours.size());
  double start = 0;
  for (int i = 1; i <= r.chart.Sections()->Count(); ++i) {
    const double end = start + r.chart.Sections()->Item(i)->Size() / total * 2 * M_PI;
    const double middle = (start + end) / 2;
    const double x = 164 + 0.6 * 115 * std::cos(middle);
    const double y = 164 + 0.6 * 115 * std::sin(middle);
    EXPECT_EQ(r.At(x, y).rgb(), c.colours[static_cast<std::size_t>(i - 1)].rgb())
        << c.name << " slice " << i;
    start = end;
  }
}

const QString kOther = QStringLiteral("その他");

// An even number of slices alternates yellow and red; with three, the last would meet the first in
// the same colour, and blue comes in between. A gathered slice is green and stands last. In the
// legend its members come first, larger before smaller, and its sum at the end: 1 % and 2 % give
// the 3.0 % line.
INSTANTIATE_TEST_SUITE_P(
    cPieChart, cPieChartWedgeTest,
    ::testing::Values(
        WedgeCase{"TwoEvenYellowRed", {1, 1}, {kYellow, kRed}, {"d:50.0%", "c:50.0%"}},
        WedgeCase{"ThreeOddYellowBlueRed",
                  {1, 1, 1},
                  {kYellow, kBlue, kRed},
                  {"d:33.3%", "c:33.3%", "b:33.3%"}},
        WedgeCase{"FourYellowRedYellowRed",
                  {1, 2, 3, 4},
                  {kYellow, kRed, kYellow, kRed},
                  {"d:10.0%", "c:20.0%", "b:30.0%", "a:40.0%"}},
        WedgeCase{"TwoPercentGoesGreen",
                  {2, 98},
                  {kYellow, kGreen},
                  {"Other - d", "c:98.0%", kOther + ":2.0%"}},
        WedgeCase{"SmallestTwoGrouped",
                  {1, 2, 47, 50},
                  {kYellow, kBlue, kGreen},
                  {"Other - c", "Other - d", "b:47.0%", "a:50.0%", kOther + ":3.0%"}}),
    [](const ::testing::TestParamInfo<WedgeCase>& info) { return std::string(info.param.name); });

struct NearlyWholeCase {
  const char* name;
  int side;      // of the square surface
  double big;    // the slice of nearly the whole pie
  double small;  // the sliver, gathered into "その他"
};

void PrintTo(const NearlyWholeCase& c, std::ostream* out) { *out << c.name; }

class cPieChartNearlyWholeTest : public ::testing::TestWithParam<NearlyWholeCase> {};

// With its overlap, a slice of nearly the whole pie spans more than a turn, and its rounded
// rim points then bound only a sliver. The disc must show that slice whole (yellow, the
// first of two), with "その他" (green) no larger than its own wedge, overlap included: never
// the black background and never green over the other slice. Counted inside the disc (2
// pixels in from the rim) and outside the label boxes.
TEST_P(cPieChartNearlyWholeTest, TheBigSliceFillsTheDiscAndTheSliverStaysThin) {
  const NearlyWholeCase& c = GetParam();
  RealChart r(c.side, c.side);
  r.chart.Sections()->Add(c.big, -1, QStringLiteral("ファイル"), QString());
  r.chart.Sections()->Add(c.small, -1, QStringLiteral("sub"), QStringLiteral("/p/sub/"));
  r.chart.Draw();
  ASSERT_EQ(r.chart.Sections()->Count(), 2);
  const int centre = c.side / 2;
  const int radius = static_cast<int>(std::lround(centre * 0.7));
  std::vector<QRect> labels;
  for (const PieMap::Slice& slice : r.chart.Map().Slices) {
    labels.push_back(slice.Label);
  }
  int inside = 0, yellow = 0, green = 0, black = 0;
  for (int y = 0; y < c.side; ++y) {
    for (int x = 0; x < c.side; ++x) {
      if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > radius - 2 ||
          std::any_of(labels.begin(), labels.end(), [&](const QRect& l) { return l.contains(x, y); })) {
        continue;
      }
      ++inside;
      const QRgb at = r.box.Image().pixel(x, y);
      yellow += at == kYellow.rgb() ? 1 : 0;
      green += at == kGreen.rgb() ? 1 : 0;
      black += at == kBlack.rgb() ? 1 : 0;
    }
  }
  const double sliverSpan = c.small / (c.big + c.small) * 2 * M_PI + 0.01;
  // The sliver's own area, with a pixel along each of its radials for the rounded rim points.
  const double sliverPixels = sliverSpan / 2 * radius * radius + 2.0 * radius;
  // The outline (one pixel, window-text black) along the sliver's two radials at the most.
  const double outlinePixels = 2.0 * radius + 4;
  RecordProperty("pixels", QStringLiteral("inside=%1 yellow=%2 green=%3 black=%4")
                               .arg(inside).arg(yellow).arg(green).arg(black).toStdString());
  EXPECT_LE(green, sliverPixels) << c.name << ": green over the other slice";
  EXPECT_LE(black, outlinePixels) << c.name << ": the background shows through";
  EXPECT_GE(yellow, inside - sliverPixels - outlinePixels) << c.name << ": yellow " << yellow << " of " << inside;
  // The pointer finds the big slice where it is drawn, across the disc from the sliver.
  EXPECT_EQ(PieHitTest::SliceAt(r.chart.Map(), QPointF(centre - radius / 2.0, centre + 0.5)), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    cPieChart, cPieChartNearlyWholeTest,
    ::testing::Values(
        // A folder with a file of 100,000 bytes beside a subfolder holding 10.
        NearlyWholeCase{"Repro100000And10", 329, 100000, 10},
        NearlyWholeCase{"Share99_8", 329, 998, 2},
        NearlyWholeCase{"Share99_9", 329, 999, 1},
        NearlyWholeCase{"Share99_99", 329, 9999, 1},
        NearlyWholeCase{"Share99_999", 329, 99999, 1},
        NearlyWholeCase{"AllButOneByte", 329, 1099511627775.0, 1},
        // Half-axes of 49: the sliver's rim points round onto one pixel, which alone would
        // draw it as the whole ellipse.
        NearlyWholeCase{"SmallSurface99_99", 140, 9999, 1},
        NearlyWholeCase{"SmallSurfaceAllButOneByte", 140, 1099511627775.0, 1}),
    [](const ::testing::TestParamInfo<NearlyWholeCase>& info) { return std::string(info.param.name); });

// The label box: a one-pixel window-text frame around a light fill, centred on the anchor.
TEST(cPieChartLabelTest, LabelIsAFramedLightBoxOnTheRightRim) {
  // The anchor is the rightmost point of the disc, x = 164 + 115 = 279 at the centre's height. The
  // frame runs three pixels outside the text area: a text 9 wide starts at 279 - 4 = 275, with
  // frame columns at 272 and 287.
  RealChart r(329, 329);
  r.Add(1, QStringLiteral("A"));
  r.chart.Draw();
  const int w = Nearest::Int16(r.box.TextWidth(QStringLiteral("A")));
  const int h = Nearest::Int16(r.box.TextHeight(QStringLiteral("A")));
  const int left = 279 - w / 2;
  const int top = 164 - h / 2;
  // Both are system colours, so they are resolved through the box's own palette to match what it
  // painted.
  const QColor frame = OleColors::ToQColor(kWindowTextColor, r.box.palette());
  const QColor light = OleColors::ToQColor(k3DHighlightColor, r.box.palette());
  EXPECT_EQ(r.At(left - 3, top - 3).rgb(), frame.rgb());
  EXPECT_EQ(r.At(left + w + 3, top + h + 3).rgb(), frame.rgb());
  EXPECT_EQ(r.At(left - 2, top - 2).rgb(), light.rgb());
  EXPECT_EQ(r.At(left + w + 2, top + h + 2).rgb(), light.rgb());
  // One pixel beyond the frame's corner the disc shows again, which proves the frame is one pixel
  // thick. This holds while the text is small enough for that corner to lie inside the disc.
  EXPECT_EQ(r.At(left - 4, top - 4).rgb(), kRed.rgb());
}

}  // namespace
