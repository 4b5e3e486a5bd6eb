#include <gtest/gtest.h>

#include <vector>

#include "LegendLines.h"
#include "RecordingSurface.h"
#include "cPieChart.h"

namespace {

// Everything a Draw leaves behind: the drawing calls, the legend, the sections and the map.
struct Drawn {
  QStringList calls;
  QStringList legend;
  QStringList sections;  // size, colour, text and key of each, in position order
  QStringList slices;    // each map slice with its members
};

QString Describe(const PieMap::Slice& slice) {
  QString text = QStringLiteral("%1|%2|%3|%4|%5|%6|%7,%8|%9,%10")
                     .arg(slice.Text, slice.Key)
                     .arg(slice.Size, 0, 'g', 17)
                     .arg(slice.Share, 0, 'g', 17)
                     .arg(slice.StartAngle, 0, 'g', 17)
                     .arg(slice.EndAngle, 0, 'g', 17)
                     .arg(slice.Start.x())
                     .arg(slice.Start.y())
                     .arg(slice.End.x())
                     .arg(slice.End.y());
  text += QStringLiteral("|%1|%2|%3 of %4:").arg(slice.Whole).arg(slice.Hidden).arg(slice.Members.size()).arg(
      slice.MemberCount);
  for (const PieMap::Member& member : slice.Members) {
    text += QStringLiteral(" %1 %2 %3 %4").arg(member.Text, member.Key).arg(member.Size).arg(member.Share, 0, 'g', 17);
  }
  return text;
}

Drawn Finish(cPieChart& chart, const RecordingSurface& surface, const LegendLines& legend) {
  Drawn drawn{surface.calls, legend.lines, {}, {}};
  const std::shared_ptr<cSections> sections = chart.Sections();
  for (int i = 1; i <= sections->Count(); ++i) {
    const cSection& s = *sections->Item(i);
    drawn.sections.append(QStringLiteral("%1 %2 %3 %4").arg(s.Size()).arg(s.Color()).arg(s.Text(), s.Key()));
  }
  for (const PieMap::Slice& slice : surface.map.Slices) {
    drawn.slices.append(Describe(slice));
  }
  return drawn;
}

QString TextOf(std::size_t i) { return QStringLiteral("s%1").arg(i); }
QString KeyOf(std::size_t i) { return QStringLiteral("/r/s%1/").arg(i); }

// A chart drawing on `surface` and writing `legend`, with no section yet.
void Prepare(cPieChart& chart, RecordingSurface& surface, LegendLines& legend) {
  chart.SetCanvas(&surface);
  chart.SetLegend(&legend);
  chart.SetSections(std::make_shared<cSections>(KeyCompare::Exact));
}

// The same sections through Sections() and Draw().
Drawn DrawnPlainly(const std::vector<double>& sizes) {
  RecordingSurface surface(329, 241);
  LegendLines legend;
  cPieChart chart;
  Prepare(chart, surface, legend);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    chart.Sections()->Add(sizes[i], -1, TextOf(i), KeyOf(i));
  }
  chart.Draw();
  return Finish(chart, surface, legend);
}

// The same sections packed, their entries in the pack in the reverse order of their
// positions, so that an entry mixed up with a position shows.
Drawn DrawnPacked(const std::vector<double>& sizes) {
  RecordingSurface surface(329, 241);
  LegendLines legend;
  cPieChart chart;
  Prepare(chart, surface, legend);
  PackedSections packed;
  const std::size_t n = sizes.size();
  for (std::size_t entry = 0; entry < n; ++entry) {
    packed.texts.Append(TextOf(n - 1 - entry));
  }
  for (std::size_t i = 0; i < n; ++i) {
    packed.sections.push_back({sizes[i], static_cast<std::uint32_t>(n - 1 - i)});
  }
  packed.keyOf = [n](std::uint32_t entry) { return KeyOf(n - 1 - entry); };
  chart.Draw(packed);
  EXPECT_EQ(chart.Sections()->Compare(), KeyCompare::Exact);
  return Finish(chart, surface, legend);
}

std::vector<double> Repeated(std::size_t count, double size) { return std::vector<double>(count, size); }

std::vector<double> Joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class cPieChartPackedTest : public testing::TestWithParam<std::vector<double>> {};

TEST_P(cPieChartPackedTest, DrawsAsTheSameSectionsInTheList) {
  const std::vector<double>& sizes = GetParam();
  const Drawn plain = DrawnPlainly(sizes);
  const Drawn packed = DrawnPacked(sizes);
  EXPECT_EQ(packed.calls, plain.calls);
  EXPECT_EQ(packed.legend, plain.legend);
  EXPECT_EQ(packed.sections, plain.sections);
  EXPECT_EQ(packed.slices, plain.slices);
}

INSTANTIATE_TEST_SUITE_P(
    cPieChart, cPieChartPackedTest,
    testing::Values(std::vector<double>{1, 2, 47, 50},  // two gathered, three slices
                    Repeated(40, 1),                     // all gathered: one green ellipse
                    std::vector<double>{98, 2}, std::vector<double>{5},
                    std::vector<double>{3, 97},  // exactly 3/100 stays
                    // More gathered members than the map keeps, many of equal size and out of
                    // order, between slices that stay.
                    Joined(Joined(Repeated(30, 1), {400, 2, 2, 3, 0.5}), Joined(Repeated(12, 2), {300, 1, 250})),
                    std::vector<double>{0, 10, 0, 10}));

TEST(cPieChartPackedTest, NothingToDivideChangesNothing) {
  RecordingSurface surface(100, 100);
  LegendLines legend;
  legend.lines = {"kept"};
  cPieChart chart;
  chart.SetCanvas(&surface);
  chart.SetLegend(&legend);
  PackedSections packed;
  packed.texts.Append(u"a");
  packed.sections.push_back({0, 0});
  packed.keyOf = [](std::uint32_t) { return QString(); };
  chart.Draw(packed);
  EXPECT_TRUE(surface.calls.isEmpty());
  EXPECT_EQ(legend.lines, QStringList{"kept"});
  EXPECT_EQ(chart.Sections()->Count(), 0);
}

}  // namespace
