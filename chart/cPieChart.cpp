#include "cPieChart.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Nearest.h"
#include "DisplayText.h"

#include <QStringList>

namespace {

// A hair above the double nearest to 2π; the angles of the slices are built on this value.
constexpr double kFullTurn = 6.28318530717959;
// Each slice starts this much before the end of the one before, so no gap shows between them.
constexpr double kOverlap = 0.01;
// The share of each half of the surface that the pie fills.
constexpr double kPieShare = 0.7;

}  // namespace

cPieChart::cPieChart() : palette_{0xFFu, 0xFFFFu, 0xFF0000u} {}

OleColor cPieChart::Palette(int index) const {
  if (index < 0 || index >= static_cast<int>(palette_.size())) {
    throw std::out_of_range("palette index out of range");
  }
  return palette_[static_cast<std::size_t>(index)];
}

std::shared_ptr<cSections> cPieChart::Sections() {
  if (!sections_) {
    sections_ = std::make_shared<cSections>();
  }
  return sections_;
}

void cPieChart::SetSections(std::shared_ptr<cSections> sections) {
  sections_ = std::move(sections);
}

void cPieChart::SetCanvas(DrawingSurface* canvas) { canvas_ = canvas; }

DrawingSurface* cPieChart::Canvas() const { return canvas_; }

void cPieChart::SetLegend(TextList* legend) { legend_ = legend; }

TextList* cPieChart::Legend() const { return legend_; }

void cPieChart::Draw() {
  const std::shared_ptr<cSections> sections = Sections();
  std::vector<double> sizes;
  sizes.reserve(static_cast<std::size_t>(sections->Count()));
  for (const std::shared_ptr<cSection>& section : *sections) {
    sizes.push_back(section->Size());
  }
  double total = 0;
  Frame frame;
  if (!Begin(sizes, total, frame)) {
    return;
  }
  const Gathering gathering = Gather(sizes, total);
  for (const std::size_t at : gathering.largest) {
    const int position = gathering.positions[at];
    const cSection& section = *sections->Item(position);
    gathered_.push_back({section.Text(), section.Key(), section.Size(), section.Size() / total});
  }
  QStringList others;  // the gathered sections' texts, for the legend
  others.reserve(static_cast<qsizetype>(gathering.positions.size()));
  for (const int position : gathering.positions) {
    others.append(sections->Item(position)->Text());
  }
  sections->RemovePositions(gathering.positions);
  Finish(*sections, total, frame, gathering, [&] { ListOtherSections(others); });
}

bool cPieChart::Begin(const std::vector<double>& sizes, double& total, Frame& frame) {
  total = 0;
  for (const double size : sizes) {
    total += size;
  }
  // Nothing to divide: leave the surface, the legend and the list as they are.
  if (sizes.empty() || !(total > 0) || !std::isfinite(total)) {
    return false;
  }
  if (canvas_ == nullptr) {
    throw std::logic_error("cPieChart::Draw needs a canvas");
  }
  if (legend_ != nullptr) {
    legend_->Clear();
  }
  frame = FrameOfCanvas();
  canvas_->Cls();
  map_ = PieMap{};
  gathered_.clear();
  gatheredCount_ = 0;
  return true;
}

void cPieChart::Finish(cSections& sections, double total, const Frame& frame, const Gathering& gathering,
                       const std::function<void()>& listOthers) {
  gatheredCount_ = static_cast<int>(gathering.positions.size());
  if (!gathering.positions.empty()) {
    sections.Add(gathering.size, static_cast<std::int32_t>(kOtherColor), QStringLiteral("その他"), QString());
    listOthers();
  }
  std::vector<SliceAngles> angles(static_cast<std::size_t>(sections.Count()) + 1);
  if (sections.Count() == 1) {
    DrawWhole(*sections.Item(1), frame);
  } else {
    DrawSlices(sections, total, frame, angles);
  }
  MapSlices(sections, total, frame, angles);
  DrawLabels(sections, frame, angles);
  if (details_) {
    details_(map_);
  }
  canvas_->SetPieMap(map_);
}

cPieChart::Frame cPieChart::FrameOfCanvas() const {
  Frame frame;
  frame.centre.X = Nearest::Int16(std::trunc(Nearest::Whole(canvas_->ScaleWidth()) / 2));
  frame.centre.Y = Nearest::Int16(std::trunc(Nearest::Whole(canvas_->ScaleHeight()) / 2));
  // The product in extended precision, rounded once: 25 × 0.7 is 17.4999… there (17), where
  // a double product would round to 17.5 and then to 18.
  frame.halfAxes.X = Nearest::Int16(static_cast<long double>(frame.centre.X) * kPieShare);
  frame.halfAxes.Y = Nearest::Int16(static_cast<long double>(frame.centre.Y) * kPieShare);
  return frame;
}

void cPieChart::DrawWhole(const cSection& section, const Frame& frame) {
  canvas_->SetFillColor(section.Color() == -1 ? palette_[0]
                                              : static_cast<OleColor>(section.Color()));
  const ChartPoint c = frame.centre;
  const ChartPoint r = frame.halfAxes;
  canvas_->hDC().Ellipse(c.X - r.X, c.Y + r.Y, c.X + r.X, c.Y - r.Y);
}

void cPieChart::DrawSlices(cSections& sections, double total, const Frame& frame,
                           std::vector<SliceAngles>& angles) {
  const int n = sections.Count();
  const int modulus = n % 2 != 0 ? 3 : 2;
  const ChartPoint c = frame.centre;
  const ChartPoint r = frame.halfAxes;
  for (int i = 1; i <= n; ++i) {
    const std::shared_ptr<cSection> section = sections.Item(i);
    const double f = section->Size() / total;
    const double prev = angles[static_cast<std::size_t>(i - 1)].EndAngle;
    SliceAngles& slice = angles[static_cast<std::size_t>(i)];
    slice.StartAngle = prev - kOverlap;
    slice.EndAngle = f * kFullTurn + prev;
    const ChartPoint ps = PointOnEllipse(slice.StartAngle, r, c);
    const ChartPoint pe = PointOnEllipse(slice.EndAngle, r, c);
    canvas_->SetFillColor(FillOf(*section, i, modulus));
    const SliceForm form = FormOf(slice, ps, pe, frame);
    if (form == SliceForm::Whole) {
      canvas_->hDC().Ellipse(c.X - r.X, c.Y + r.Y, c.X + r.X, c.Y - r.Y);
    } else if (form == SliceForm::Wedge) {
      // The surface's arc runs counter-clockwise, so passing the end point first fills the
      // wedge that runs clockwise on screen from the start angle to the end angle.
      canvas_->hDC().Pie(c.X - r.X, c.Y + r.Y, c.X + r.X, c.Y - r.Y, pe.X, pe.Y, ps.X, ps.Y);
    }
    if (legend_ != nullptr) {
      legend_->AddItem(DisplayText::LegendLine(section->Text(), f));
    }
  }
}

cPieChart::SliceForm cPieChart::FormOf(const SliceAngles& slice, ChartPoint ps, ChartPoint pe,
                                       const Frame& frame) {
  const double span = slice.EndAngle - slice.StartAngle;
  if (span >= kFullTurn) {
    return SliceForm::Whole;
  }
  const ChartPoint c = frame.centre;
  const ChartPoint r = frame.halfAxes;
  if (r.X == 0 || r.Y == 0) {
    return SliceForm::Wedge;  // the box has no area: the surface draws nothing either way
  }
  // What the wedge call would fill: clockwise on screen from ps to pe, on the ellipse's own
  // parameter; coinciding radials fill the whole ellipse.
  const double ax = static_cast<double>(ps.X - c.X) / r.X, ay = static_cast<double>(ps.Y - c.Y) / r.Y;
  const double bx = static_cast<double>(pe.X - c.X) / r.X, by = static_cast<double>(pe.Y - c.Y) / r.Y;
  const double cross = ax * by - ay * bx;
  const double dot = ax * bx + ay * by;
  double drawn = std::atan2(cross, dot);
  if (drawn < 0 || (cross == 0 && dot > 0)) {
    drawn += kFullTurn;
  }
  // Rounding moves the rim points by under a pixel: a fill more than half a turn off the
  // slice's own span went round the wrong way.
  if (std::abs(drawn - span) <= kFullTurn / 2) {
    return SliceForm::Wedge;
  }
  return span > kFullTurn / 2 ? SliceForm::Whole : SliceForm::Hidden;
}

// With an even count the colours alternate yellow, red; with an odd one yellow, blue, red, so
// the last slice never shares a colour with the first.
OleColor cPieChart::FillOf(const cSection& section, int position, int modulus) const {
  if (section.Color() != -1) {
    return static_cast<OleColor>(section.Color());
  }
  return palette_[static_cast<std::size_t>(position % modulus)];
}

void cPieChart::DrawLabels(cSections& sections, const Frame& frame,
                           const std::vector<SliceAngles>& angles) {
  for (int i = 1; i <= sections.Count(); ++i) {
    const SliceAngles& slice = angles[static_cast<std::size_t>(i)];
    const double middle = (slice.StartAngle + slice.EndAngle) / 2;
    const ChartPoint p = PointOnEllipse(middle, frame.halfAxes, frame.centre);
    map_.Slices[static_cast<std::size_t>(i - 1)].Label = DrawLabel(sections.Item(i)->Text(), p.X, p.Y);
  }
}

// Product and sum in extended precision, rounded once.
cPieChart::ChartPoint cPieChart::PointOnEllipse(double angle, ChartPoint halfAxes,
                                                ChartPoint centre) {
  const long double x = static_cast<long double>(std::cos(angle)) * halfAxes.X + centre.X;
  const long double y = static_cast<long double>(std::sin(angle)) * halfAxes.Y + centre.Y;
  return ChartPoint{Nearest::Int16(x), Nearest::Int16(y)};
}

QRect cPieChart::DrawLabel(QString text, std::int16_t x, std::int16_t y) {
  const int w = Nearest::Int16(canvas_->TextWidth(text));
  const int h = Nearest::Int16(canvas_->TextHeight(text));
  // Integer division truncates toward zero, which centres the text on the anchor.
  const int left = x - w / 2;
  const int top = y - h / 2;
  using Box = DrawingSurface::BoxForm;
  canvas_->Line(Box::Outlined, Nearest::Saturate16(left - 3), Nearest::Saturate16(top - 3),
                Nearest::Saturate16(w + 6), Nearest::Saturate16(h + 6), kWindowTextColor);
  // One pixel inside the outline, so exactly the frame stays dark.
  canvas_->Line(Box::Filled, Nearest::Saturate16(left - 2), Nearest::Saturate16(top - 2),
                Nearest::Saturate16(w + 4), Nearest::Saturate16(h + 4), k3DHighlightColor);
  canvas_->SetCurrentX(Nearest::Saturate16(left));
  canvas_->SetCurrentY(Nearest::Saturate16(top));
  canvas_->Print(text);
  return QRect(QPoint(left - 3, top - 3), QPoint(left + w + 3, top + h + 3));
}
