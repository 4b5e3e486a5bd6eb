/*
 * Drives a pie chart against a recording canvas and a plain list of legend lines, then compares
 * the recorded calls, the legend and the remaining sections with exact expected text. A fixture
 * wires the three together. Each test adds sections, calls Draw once and reads back what was left
 * behind. Parameterised cases cover the ellipse geometry, and the grouping, colouring and legend
 * rules. The single tests cover nothing to divide, a missing canvas, key comparison, rounding and
 * saturation. Expected values are whole pixels and BGR colours in hex, so 0000ff is red.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "LegendLines.h"
#include "RecordingSurface.h"
#include "ShownText.h"
#include "cPieChart.h"

namespace {

// The text the chart gives the merged slice. The parameter values below use it, so it stays
// defined above them: objects at this level are initialised in the order they appear.
const QString kOther = QStringLiteral("その他");

// The chart works through pointers to the surface and the legend next to it, so a copy of this
// struct would still draw on the original's members. Both are declared before the chart and so
// outlive it.
struct Chart {
  Chart(double width, double height) : surface(width, height) {
    chart.SetCanvas(&surface);
    chart.SetLegend(&legend);
  }
  // A colour of -1 leaves the choice to the chart. The key is built from the text, so different
  // texts give different keys, such as "/r/A/" for "A".
  void Add(double size, const QString& text, std::int32_t color = -1) {
    chart.Sections()->Add(size, color, text, QStringLiteral("/r/") + text + QStringLiteral("/"));
  }
  QStringList SectionTexts() {
    QStringList texts;
    // Asks the chart for its list again on each call, because grouping in Draw changes which
    // sections it holds.
    for (const auto& section : *chart.Sections()) {
      texts << section->Text();
    }
    return texts;
  }
  RecordingSurface surface;
  LegendLines legend;
  cPieChart chart;
};

// The colours are red, yellow and blue with red in the low byte, and an index past the last one
// throws. A new chart already has an empty list and hands out that same list each time, so callers
// can add to Sections() directly.
TEST(cPieChartTest, PaletteAndEmptySections) {
  cPieChart chart;
  EXPECT_EQ(chart.Palette(0), 0xFFu);
  EXPECT_EQ(chart.Palette(1), 0xFFFFu);
  EXPECT_EQ(chart.Palette(2), 0xFF0000u);
  EXPECT_THROW(chart.Palette(3), std::out_of_range);
  const auto sections = chart.Sections();
  ASSERT_NE(sections, nullptr);
  EXPECT_EQ(sections->Count(), 0);
  EXPECT_EQ(chart.Sections(), sections);
}

// One section: a whole ellipse, red for colour -1, its label on the rightmost rim point,
// no legend line. Each label: outline, light fill one pixel inside, then the text.
TEST(cPieChartTest, OneSectionOn329SquareDrawsTheWholeEllipse) {
  Chart c(329, 329);
  c.legend.lines << QStringLiteral("old line");
  c.Add(10, QStringLiteral("A"));
  c.chart.Draw();
  // The centre is 164 and the half-axes 115, so the box runs from 49 to 279. "A" measures 8 by 12,
  // and centring it on the anchor (279, 164) puts the text at 275, 158. The frame starts 3 pixels
  // further out and is 6 larger each way: 272, 155 and 14 by 18.
  EXPECT_EQ(c.surface.calls, QStringList({"Cls", "FillColor 0000ff", "Ellipse 49,279,279,49",
                                          "Line outlined 272,155 14,18 80000008",
                                          "Line filled 273,156 12,16 80000014", "CurrentX 275",
                                          "CurrentY 158", "Print A"}));
  // The old line is gone although a single slice writes none of its own: Draw clears the legend
  // first.
  EXPECT_TRUE(c.legend.lines.isEmpty());
}

TEST(cPieChartTest, TwoHalvesGiveWedgesFromEndPointToStartPoint) {
  Chart c(329, 329);
  c.Add(1, QStringLiteral("A"));
  c.Add(1, QStringLiteral("B"));
  c.chart.Draw();
  // Each wedge starts 0.01 radians early to overlap its neighbour. At radius 115 that is 1.15
  // pixels, so the first starts at 279,163 and the second at 49,165. It also shifts the middle
  // angles by 0.005, which puts the label anchors at x 165 and 163 instead of 164. Both wedges
  // come before the first label, so no wedge covers a label.
  EXPECT_EQ(
      c.surface.calls,
      QStringList({"Cls", "FillColor 00ffff", "Pie 49,279,279,49 49,164 279,163",
                   "FillColor 0000ff", "Pie 49,279,279,49 279,164 49,165",
                   "Line outlined 158,270 14,18 80000008", "Line filled 159,271 12,16 80000014",
                   "CurrentX 161", "CurrentY 273", "Print A", "Line outlined 156,40 14,18 80000008",
                   "Line filled 157,41 12,16 80000014", "CurrentX 159", "CurrentY 43", "Print B"}));
  EXPECT_EQ(c.legend.lines, NumbersInUserLocale(QStringList({"A:50.0%", "B:50.0%"})));
}

// One surface size with the horizontal half-axis written out by hand.
struct FrameCase {
  double width;
  double height;
  int halfAxisX;  // as listed, and checked against the rule below
};

// GoogleTest calls this to show the parameter in its messages. It must stay in the same namespace
// as the type to be found.
void PrintTo(const FrameCase& f, std::ostream* out) { *out << f.width << " x " << f.height; }

class cPieChartFrameTest : public ::testing::TestWithParam<FrameCase> {};

// The rule: the centre is the rounded size (halves to even) halved with the remainder dropped;
// each half-axis is the centre times the double 0.7, the product held in extended precision
// and rounded once, halves to even.
int CentreOf(double size) { return static_cast<int>(std::nearbyint(size)) / 2; }
int HalfAxisOf(int centre) {
  // The cast widens the double 0.7, which lies slightly below seven tenths; a long double literal
  // would be a different number. The result depends on long double being wider than double: only
  // then does 25 × 0.7 stay under 17.5 and give 17.
  return static_cast<int>(std::nearbyintl(static_cast<long double>(centre) * static_cast<long double>(0.7)));
}

// A wide surface gets a wide ellipse. Listed half-axes: 10 and 11 wide have centre 5, and
// 5 × 0.7 is 3.49999… in extended precision (3); 50 wide: 25 × 0.7 = 17.4999… (17, where a
// double product rounds to 17.5 and then 18); 329: 164 × 0.7 = 114.8 (115); 400: 140;
// 329.5 rounds to 330 (even): 165 × 0.7 = 115.4999… (115).
TEST_P(cPieChartFrameTest, CentreAndHalfAxesFollowTheSurface) {
  const FrameCase& f = GetParam();
  const int cx = CentreOf(f.width);
  const int cy = CentreOf(f.height);
  const int rx = HalfAxisOf(cx);
  const int ry = HalfAxisOf(cy);
  // Stops here if the helper and the hand-written number disagree, so a mistake in the helper
  // can't become the expected value for the chart.
  ASSERT_EQ(rx, f.halfAxisX) << "the listed value follows the rule";
  Chart c(f.width, f.height);
  c.Add(1, QStringLiteral("A"));
  c.chart.Draw();
  // The corners go from bottom left to top right, hence cy + ry before cy - ry. Width and height
  // are independent: 50 by 329 gives half-axes of 17 and 115.
  EXPECT_EQ(c.surface.CallsOf(QStringLiteral("Ellipse")),
            QStringList({QStringLiteral("Ellipse %1,%2,%3,%4").arg(cx - rx).arg(cy + ry).arg(cx + rx).arg(cy - ry)}));
}

INSTANTIATE_TEST_SUITE_P(cPieChart, cPieChartFrameTest,
                         ::testing::Values(FrameCase{10, 10, 3}, FrameCase{11, 11, 3}, FrameCase{50, 50, 17},
                                           FrameCase{329, 329, 115}, FrameCase{400, 200, 140},
                                           FrameCase{329.5, 331.5, 115}, FrameCase{50, 329, 17}));

// Input sections and what Draw should make of them. The cases fill this by position, so the order
// of the members matters. Sizes and texts run in parallel, and the last four lists are in the
// order the chart produces them.
struct DrawCase {
  const char* name;
  std::vector<double> sizes;
  QStringList texts;
  std::vector<std::int32_t> colors;  // -1 when shorter than sizes
  QStringList legend;
  QStringList sectionsAfter;
  QStringList fills;
  QStringList prints;
};

void PrintTo(const DrawCase& d, std::ostream* out) { *out << d.name; }

class cPieChartDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(cPieChartDrawTest, GroupsColoursAndWritesTheLegend) {
  const DrawCase& d = GetParam();
  Chart c(329, 329);
  for (std::size_t i = 0; i < d.sizes.size(); ++i) {
    // Sections beyond the end of the colour list get -1, so most cases can leave that list empty.
    c.Add(d.sizes[i], d.texts[static_cast<qsizetype>(i)], i < d.colors.size() ? d.colors[i] : -1);
  }
  c.chart.Draw();
  // The expected percentages are written with a decimal point and converted before comparing, so
  // the test doesn't depend on the locale it runs in.
  EXPECT_EQ(c.legend.lines, NumbersInUserLocale(d.legend));
  EXPECT_EQ(c.SectionTexts(), d.sectionsAfter);
  EXPECT_EQ(c.surface.CallsOf(QStringLiteral("FillColor")), d.fills);
  EXPECT_EQ(c.surface.CallsOf(QStringLiteral("Print")), d.prints);
}

// Each section is 1/40, or 2.5 %, and falls under the 3 % limit, so all of them merge into one
// slice.
DrawCase FortyEqual() {
  DrawCase d{"FortyEqualBecomeOneGreenEllipse",
             {},
             {},
             {},
             {},
             {kOther},
             {"FillColor 00ff00"},
             {"Print " + kOther}};
  for (int i = 1; i <= 40; ++i) {
    d.sizes.push_back(1);
    d.texts << QStringLiteral("s%1").arg(i);
    // Prepending puts s40 first and s1 last: equal sizes are listed from the last section to the
    // first.
    d.legend.prepend(QStringLiteral("Other - s%1").arg(i));
  }
  return d;
}

// Grouping takes shares strictly below 3 %, and the merged slice goes last, in green. Colours
// follow the number of slices after grouping: sizes 1, 2, 47, 50 leave three, so the odd cycle of
// yellow, blue, red applies and the third is green instead of red. A section's own colour uses up
// its place in the cycle, so the one after it still gets red in OwnColoursAreKept.
INSTANTIATE_TEST_SUITE_P(
    cPieChart, cPieChartDrawTest,
    ::testing::Values(FortyEqual(),
                      DrawCase{"ExactlyThreeHundredthsStays",
                               {3, 97},
                               {"s", "b"},
                               {},
                               {"s:3.0%", "b:97.0%"},
                               {"s", "b"},
                               {"FillColor 00ffff", "FillColor 0000ff"},
                               {"Print s", "Print b"}},
                      DrawCase{"TwoPercentBecomesOther",
                               {2, 98},
                               {"small", "big"},
                               {},
                               {"Other - small", "big:98.0%", kOther + ":2.0%"},
                               {"big", kOther},
                               {"FillColor 00ffff", "FillColor 00ff00"},
                               {"Print big", "Print " + kOther}},
                      DrawCase{"TwoGroupedLargestFirst",
                               {1, 2, 47, 50},
                               {"d", "c", "b", "a"},
                               {},
                               {"Other - c", "Other - d", "b:47.0%", "a:50.0%", kOther + ":3.0%"},
                               {"b", "a", kOther},
                               {"FillColor 00ffff", "FillColor ff0000", "FillColor 00ff00"},
                               {"Print b", "Print a", "Print " + kOther}},
                      DrawCase{"EvenCountAlternatesYellowRed",
                               {1, 1, 1, 1},
                               {"a", "b", "c", "d"},
                               {},
                               {"a:25.0%", "b:25.0%", "c:25.0%", "d:25.0%"},
                               {"a", "b", "c", "d"},
                               {"FillColor 00ffff", "FillColor 0000ff", "FillColor 00ffff",
                                "FillColor 0000ff"},
                               {"Print a", "Print b", "Print c", "Print d"}},
                      DrawCase{"OddCountCyclesYellowBlueRed",
                               {1, 1, 1, 1, 1},
                               {"a", "b", "c", "d", "e"},
                               {},
                               {"a:20.0%", "b:20.0%", "c:20.0%", "d:20.0%", "e:20.0%"},
                               {"a", "b", "c", "d", "e"},
                               {"FillColor 00ffff", "FillColor ff0000", "FillColor 0000ff",
                                "FillColor 00ffff", "FillColor ff0000"},
                               {"Print a", "Print b", "Print c", "Print d", "Print e"}},
                      DrawCase{"OwnColoursAreKept",
                               {1, 1, 1},
                               {"a", "b", "c"},
                               {-1, 0x123456, -1},
                               {"a:33.3%", "b:33.3%", "c:33.3%"},
                               {"a", "b", "c"},
                               {"FillColor 00ffff", "FillColor 123456", "FillColor 0000ff"},
                               {"Print a", "Print b", "Print c"}},
                      DrawCase{"OneOwnColourWhole",
                               {5},
                               {"a"},
                               {0x00AA00},
                               {},
                               {"a"},
                               {"FillColor 00aa00"},
                               {"Print a"}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(cPieChartTest, NothingToDivideChangesNothing) {
  // An empty list and a list of zeros both have a total of zero, so there are no shares to
  // compute. Draw then returns before clearing anything: no Cls is recorded, and the old legend
  // line and the sections stay.
  for (const std::vector<double>& sizes : {std::vector<double>{}, std::vector<double>{0, 0}}) {
    Chart c(329, 329);
    c.legend.lines << QStringLiteral("old line");
    for (double size : sizes) {
      // The current count makes each text, and with it each key, different: z0, then z1.
      c.Add(size, QStringLiteral("z%1").arg(c.chart.Sections()->Count()));
    }
    EXPECT_NO_THROW(c.chart.Draw());
    EXPECT_TRUE(c.surface.calls.isEmpty());
    EXPECT_EQ(c.legend.lines, QStringList({"old line"}));
    EXPECT_EQ(c.chart.Sections()->Count(), static_cast<int>(sizes.size()));
  }
}

TEST(cPieChartTest, DrawWithoutCanvasThrows) {
  cPieChart chart;
  // A section with a real size, so that this isn't the case of nothing to divide, which returns
  // quietly.
  chart.Sections()->Add(1, -1, QStringLiteral("a"), QString());
  EXPECT_THROW(chart.Draw(), std::logic_error);
}

// Folder keys that differ only in case are distinct folders; grouping both must not clash.
TEST(cPieChartTest, GroupingKeepsTheListsKeyComparison) {
  Chart c(329, 329);
  // The list must be given to the chart before Draw, with its comparison already chosen. Both
  // small sections are 1 % of 100, so both are grouped, and their tie puts X before x.
  auto sections = std::make_shared<cSections>(KeyCompare::Exact);
  sections->Add(1, -1, QStringLiteral("x"), QStringLiteral("/r/x/"));
  sections->Add(1, -1, QStringLiteral("X"), QStringLiteral("/r/X/"));
  sections->Add(98, -1, QStringLiteral("big"), QStringLiteral("/r/big/"));
  c.chart.SetSections(sections);
  c.chart.Draw();
  EXPECT_EQ(c.legend.lines,
            NumbersInUserLocale(QStringList({"Other - X", "Other - x", "big:98.0%", kOther + ":2.0%"})));
}

// Extents round half to even before the box is laid out around the anchor.
TEST(cPieChartTest, LabelExtentsRoundHalfToEven) {
  Chart c(329, 329);
  // One half goes down to 20 and the other up to 14. Rounding halves up would give 21 by 14 and
  // truncating 20 by 13, so the pair tells the three rules apart.
  c.surface.fixedTextWidth = 20.5;
  c.surface.textHeight = 13.5;
  c.Add(1, QStringLiteral("A"));
  c.chart.Draw();
  // w 20, h 14, anchor (279, 164): left 269, top 157.
  EXPECT_EQ(
      c.surface.CallsOf(QStringLiteral("Line")),
      QStringList({"Line outlined 266,154 26,20 80000008", "Line filled 267,155 24,18 80000014"}));
}

// A surface beyond the 16-bit range: the rim point saturates instead of wrapping.
TEST(cPieChartTest, HugeSurfaceSaturatesLabelCoordinates) {
  Chart c(65000, 100);
  c.Add(1, QStringLiteral("A"));
  c.chart.Draw();
  // The ellipse keeps its full coordinates: the centre is 32500 and the half-axis 22750, so the
  // right edge is at 55250.
  EXPECT_EQ(c.surface.CallsOf(QStringLiteral("Ellipse")),
            QStringList({"Ellipse 9750,85,55250,15"}));
  // The anchor is held at 32767, and half the text width of 8 is then taken off, which leaves
  // 32763.
  EXPECT_EQ(c.surface.CallsOf(QStringLiteral("CurrentX")), QStringList({"CurrentX 32763"}));
}

}  // namespace
