#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>

#include <cmath>
#include <set>

#include "OleColors.h"
#include "PictureBox.h"
#include "PieHitTest.h"
#include "RecordingSurface.h"
#include "cPieChart.h"

namespace {

// The drawing calls a map stands for, in the recording surface's words.
QString PieCallOf(const PieMap& map, const PieMap::Slice& slice) {
  return QStringLiteral("Pie %1,%2,%3,%4 %5,%6 %7,%8")
      .arg(map.Corner1.x())
      .arg(map.Corner1.y())
      .arg(map.Corner2.x())
      .arg(map.Corner2.y())
      .arg(slice.End.x())
      .arg(slice.End.y())
      .arg(slice.Start.x())
      .arg(slice.Start.y());
}

QString FrameCallOf(const PieMap::Slice& slice) {
  const QRect box = slice.Label;
  return QStringLiteral("Line outlined %1,%2 %3,%4 80000008")
      .arg(box.left())
      .arg(box.top())
      .arg(box.width() - 1)
      .arg(box.height() - 1);
}

TEST(cPieChartMap, DescribesWhatWasDrawnWithTheGatheredMembersLargestFirst) {
  RecordingSurface surface(329, 329);
  cPieChart chart;
  chart.SetCanvas(&surface);
  // Smallest first, as the breakdown hands them over; c and d fall below 3 %.
  const struct {
    double size;
    const char* text;
  } sections[] = {{1, "d"}, {2, "c"}, {47, "b"}, {50, "a"}};
  for (const auto& s : sections) {
    chart.Sections()->Add(s.size, -1, s.text, QStringLiteral("/r/%1/").arg(s.text));
  }
  chart.Draw();

  const PieMap& map = surface.map;
  EXPECT_EQ(map.Centre, QPoint(164, 164));
  EXPECT_EQ(map.HalfAxes, QPoint(115, 115));
  ASSERT_EQ(map.Slices.size(), 3u);
  const QStringList pies = surface.CallsOf("Pie");
  const QStringList frames = surface.CallsOf("Line outlined");
  ASSERT_EQ(pies.size(), 3);
  ASSERT_EQ(frames.size(), 3);
  const char* texts[] = {"b", "a", "その他"};
  const double shares[] = {0.47, 0.50, 0.03};
  double previousEnd = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const PieMap::Slice& slice = map.Slices[i];
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(slice.Text, QString::fromUtf8(texts[i]));
    EXPECT_NEAR(slice.Share, shares[i], 1e-12);
    EXPECT_FALSE(slice.Whole);
    EXPECT_DOUBLE_EQ(slice.StartAngle, previousEnd - 0.01);
    EXPECT_DOUBLE_EQ(slice.EndAngle, previousEnd + shares[i] * 6.28318530717959);
    previousEnd = slice.EndAngle;
    EXPECT_EQ(PieCallOf(map, slice), pies[static_cast<int>(i)]);
    EXPECT_EQ(FrameCallOf(slice), frames[static_cast<int>(i)]);
  }
  EXPECT_EQ(map.Slices[0].Key, "/r/b/");
  EXPECT_TRUE(map.Slices[2].Key.isEmpty());
  ASSERT_EQ(map.Slices[2].Members.size(), 2u);
  EXPECT_EQ(map.Slices[2].Members[0].Text, "c");
  EXPECT_EQ(map.Slices[2].Members[0].Key, "/r/c/");
  EXPECT_EQ(map.Slices[2].Members[0].Size, 2);
  EXPECT_NEAR(map.Slices[2].Members[0].Share, 0.02, 1e-12);
  EXPECT_EQ(map.Slices[2].Members[1].Text, "d");
  EXPECT_EQ(map.Slices[2].MemberCount, 2);
  EXPECT_TRUE(map.Slices[0].Members.empty());
  EXPECT_EQ(chart.Map().Slices.size(), 3u);
}

// Of many gathered sections the map keeps the largest, largest first; equal sizes in the
// order the grouping met them (from the last section to the first), as one stable sort of
// them all would give.
TEST(cPieChartMap, OthersKeepTheirLargestMembersAndCountTheRest) {
  RecordingSurface surface(329, 329);
  cPieChart chart;
  chart.SetCanvas(&surface);
  const int small = 3 * PieMap::kMembersKept + 7;
  std::vector<std::pair<double, QString>> gathered;  // (size, text) in grouping order
  for (int i = 0; i < small; ++i) {
    const double size = 1 + (i * 7) % 5;  // sizes 1 to 5, many of each
    const QString text = QStringLiteral("s%1").arg(i);
    chart.Sections()->Add(size, -1, text, QStringLiteral("/r/%1/").arg(text));
    gathered.insert(gathered.begin(), {size, text});
  }
  chart.Sections()->Add(100000, -1, QStringLiteral("big"), QStringLiteral("/r/big/"));
  chart.Draw();

  std::stable_sort(gathered.begin(), gathered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const PieMap::Slice& others = surface.map.Slices.back();
  EXPECT_EQ(others.MemberCount, small);
  ASSERT_EQ(others.Members.size(), static_cast<std::size_t>(PieMap::kMembersKept));
  for (std::size_t i = 0; i < others.Members.size(); ++i) {
    EXPECT_EQ(others.Members[i].Text, gathered[i].second) << i;
    EXPECT_EQ(others.Members[i].Size, gathered[i].first) << i;
  }
}

TEST(cPieChartMap, OneSliceIsTheWholeEllipseAndClsForgetsTheMap) {
  RecordingSurface surface(200, 100);
  cPieChart chart;
  chart.SetCanvas(&surface);
  chart.Sections()->Add(500, -1, "ファイル", "/r/");
  chart.Draw();
  ASSERT_EQ(surface.map.Slices.size(), 1u);
  EXPECT_TRUE(surface.map.Slices[0].Whole);
  EXPECT_EQ(surface.map.Slices[0].Share, 1.0);
  EXPECT_EQ(surface.CallsOf("Ellipse"),
            QStringList(QStringLiteral("Ellipse %1,%2,%3,%4")
                            .arg(surface.map.Corner1.x())
                            .arg(surface.map.Corner1.y())
                            .arg(surface.map.Corner2.x())
                            .arg(surface.map.Corner2.y())));
  surface.Cls();
  EXPECT_TRUE(surface.map.Slices.empty());
}

// Every pixel of a real drawing is matched to the slice whose colour it shows: the hit test
// follows the drawn outlines, on a round and on a flat pie, with overlapping neighbours.
TEST(cPieChartMap, HitTestAgreesWithTheDrawnPixels) {
  const QSize sizes[] = {{329, 329}, {301, 157}};
  for (const QSize size : sizes) {
    SCOPED_TRACE(size.width());
    PictureBox box;
    box.resize(size);
    cPieChart chart;
    chart.SetCanvas(&box);
    // Own colours, all different, none the pen's, the labels' or the background's.
    const OleColor colours[] = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0x00C000};
    const double weights[] = {5, 11, 17, 29, 38};
    for (int i = 0; i < 5; ++i) {
      chart.Sections()->Add(weights[i], static_cast<std::int32_t>(colours[i]), QStringLiteral("s%1").arg(i),
                            QStringLiteral("/r/s%1/").arg(i));
    }
    chart.Draw();
    const PieMap& map = box.Map();
    ASSERT_EQ(map.Slices.size(), 5u);
    const QImage& image = box.Image();
    const auto fillOf = [&](QRgb pixel) {
      for (int i = 0; i < 5; ++i) {
        if (pixel == (OleColors::ToQColor(colours[i], box.palette()).rgb() & 0xFFFFFF)) {
          return i;
        }
      }
      return -1;
    };
    const auto inLabel = [&](int slice, QPoint at) {
      return slice >= 0 && map.Slices[static_cast<std::size_t>(slice)].Label.contains(at);
    };
    // Well outside the ellipse's box only the labels are hit. The outline and the pixels
    // right around it may go either way.
    const QRect outer = QRect(map.Corner1, map.Corner2).normalized().adjusted(-2, -2, 2, 2);
    int matched = 0;
    int mismatched = 0;
    std::set<int> seen;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Anywhere inside the pixel, not only at its corner.
        const int hit = PieHitTest::SliceAt(map, QPointF(x + 0.25, y + 0.75));
        const int shown = fillOf(image.pixel(x, y) & 0xFFFFFF);
        if (shown >= 0) {
          // A slice's fill: the hit test names that slice, or a label boundary pixel.
          if (hit == shown) {
            ++matched;
            seen.insert(hit);
          } else if (!inLabel(hit, QPoint(x, y))) {
            ++mismatched;
            ADD_FAILURE() << x << "," << y << " shows slice " << shown << ", hit " << hit;
          }
        } else if (!outer.contains(x, y) && hit >= 0 && !inLabel(hit, QPoint(x, y))) {
          ++mismatched;
          ADD_FAILURE() << x << "," << y << " lies off the pie and its labels, hit " << hit;
        }
        if (mismatched > 10) {
          return;
        }
      }
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_GT(matched, 1000);
  }
}

}  // namespace
