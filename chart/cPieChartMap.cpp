// The map of a drawn pie: where each slice lies, for pointing at it.
#include <algorithm>

#include "cPieChart.h"

void cPieChart::MapSlices(cSections& sections, double total, const Frame& frame,
                          const std::vector<SliceAngles>& angles) {
  const ChartPoint c = frame.centre;
  const ChartPoint r = frame.halfAxes;
  map_.Centre = QPoint(c.X, c.Y);
  map_.HalfAxes = QPoint(r.X, r.Y);
  // The box exactly as the drawing calls receive it.
  map_.Corner1 = QPoint(c.X - r.X, c.Y + r.Y);
  map_.Corner2 = QPoint(c.X + r.X, c.Y - r.Y);
  const int n = sections.Count();
  for (int i = 1; i <= n; ++i) {
    const cSection& section = *sections.Item(i);
    const SliceAngles& slice = angles[static_cast<std::size_t>(i)];
    PieMap::Slice mapped;
    mapped.Text = section.Text();
    mapped.Key = section.Key();
    mapped.Size = section.Size();
    mapped.Share = section.Size() / total;
    mapped.StartAngle = slice.StartAngle;
    mapped.EndAngle = slice.EndAngle;
    const ChartPoint ps = PointOnEllipse(slice.StartAngle, r, c);
    const ChartPoint pe = PointOnEllipse(slice.EndAngle, r, c);
    const SliceForm form = n == 1 ? SliceForm::Whole : FormOf(slice, ps, pe, frame);
    mapped.Whole = form == SliceForm::Whole;
    mapped.Hidden = form == SliceForm::Hidden;
    mapped.Start = QPoint(ps.X, ps.Y);
    mapped.End = QPoint(pe.X, pe.Y);
    map_.Slices.push_back(std::move(mapped));
  }
  // "その他" is the last slice whenever sections were gathered.
  if (!gathered_.empty() && !map_.Slices.empty()) {
    map_.Slices.back().Members = std::move(gathered_);
    map_.Slices.back().MemberCount = gatheredCount_;
    gathered_.clear();
  }
}
