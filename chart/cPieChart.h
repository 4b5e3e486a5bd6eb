#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DrawingSurface.h"
#include "OleColor.h"
#include "PackedSections.h"
#include "PieMap.h"
#include "TextList.h"
#include "cSections.h"

// Draws a list of sections as a pie on a drawing surface and writes its legend into a text
// list. Sections below 3/100 of the total are gathered into one green slice "その他"; the
// others take their own colour or, for colour -1, one from the palette by position.
class cPieChart {
 public:
  // A point or a pair of half-axes in surface pixels.
  struct ChartPoint {
    std::int16_t X = 0;
    std::int16_t Y = 0;
  };
  // The angles of one slice in radians; growing angles turn clockwise on screen.
  struct SliceAngles {
    double StartAngle = 0;
    double EndAngle = 0;
  };

  // Colour of the grouped slice.
  static constexpr OleColor kOtherColor = 0xFF00;
  // A slice below this fraction of the whole is gathered into "その他".
  static constexpr double kSmallShare = 3.0 / 100;

  cPieChart();

  // Default slice colours: 0 red (0xFF), 1 yellow (0xFFFF), 2 blue (0xFF0000). Throws
  // std::out_of_range for another index.
  OleColor Palette(int index) const;

  // The sections to draw; the first read creates an empty case-blind list when none is set.
  std::shared_ptr<cSections> Sections();
  void SetSections(std::shared_ptr<cSections> sections);

  // The surface drawn on; not owned, must outlive every Draw.
  void SetCanvas(DrawingSurface* canvas);
  DrawingSurface* Canvas() const;
  // The legend list; not owned. Without one, Draw writes no legend lines.
  void SetLegend(TextList* legend);
  TextList* Legend() const;
  // Called with the map of each drawing before the surface gets it, to add what the chart
  // does not know of its sections (exact byte counts, marks).
  void SetDetails(std::function<void(PieMap& map)> details) { details_ = std::move(details); }

  // Empties the legend, clears the surface and draws the pie centred on it, filling 70 % of
  // each half-axis. Changes Sections(): grouped sections are removed and "その他" appended.
  // With no section, or with sizes that give no positive finite total, it changes nothing at
  // all. Throws std::logic_error when there are sections but no canvas. Failures of the
  // sections or the surface pass to the caller; what was drawn until then stays. A finished
  // drawing hands its map to the surface (DrawingSurface::SetPieMap).
  void Draw();
  // Draws `packed` as Draw draws a Sections() that holds the same sections (colour -1, the
  // text and key of each entry), and leaves Sections() as that Draw does: the sections not
  // gathered, in their order, then "その他". The legend gets the gathered sections' lines as
  // entries of the pack (TextList::AddPrefixed). Sections() is replaced by a list of the same
  // key comparison.
  void Draw(const PackedSections& packed);
  // The map of the last finished Draw (empty before).
  const PieMap& Map() const { return map_; }

 private:
  struct Frame {
    ChartPoint centre;
    ChartPoint halfAxes;
  };
  // How a slice reaches the surface. The wedge call knows only the two rounded rim points:
  // a slice that with its overlap spans a full turn or more, or whose rim points round onto
  // the wrong side of each other, would come out as the thin rest of the turn (the black
  // disc) or, when the points coincide, as the whole ellipse over the other slices.
  enum class SliceForm { Wedge, Whole, Hidden };
  static SliceForm FormOf(const SliceAngles& slice, ChartPoint ps, ChartPoint pe, const Frame& frame);

  // The sections below kSmallShare of `total`, from the last position to the first (1-based),
  // their sizes added in that order, and the kMembersKept largest of them (indices into
  // `positions`, largest first, equal sizes in gathering order).
  struct Gathering {
    std::vector<int> positions;
    double size = 0;
    std::vector<std::size_t> largest;
  };
  static Gathering Gather(const std::vector<double>& sizes, double total);

  // What both Draws do before gathering: false when there is nothing to divide (`total`
  // not positive and finite), else the legend emptied, the surface cleared, the map reset.
  bool Begin(const std::vector<double>& sizes, double& total, Frame& frame);
  // What both Draws do after gathering into `sections`: "その他" appended, the slices, the
  // map and the labels drawn; `listOthers` writes the gathered sections' legend lines.
  void Finish(cSections& sections, double total, const Frame& frame, const Gathering& gathering,
              const std::function<void()>& listOthers);
  Frame FrameOfCanvas() const;
  void DrawWhole(const cSection& section, const Frame& frame);
  void DrawSlices(cSections& sections, double total, const Frame& frame,
                  std::vector<SliceAngles>& angles);
  void DrawLabels(cSections& sections, const Frame& frame, const std::vector<SliceAngles>& angles);
  OleColor FillOf(const cSection& section, int position, int modulus) const;
  // The map of what DrawWhole or DrawSlices drew, with the same frame and angles.
  void MapSlices(cSections& sections, double total, const Frame& frame,
                 const std::vector<SliceAngles>& angles);

  // The rim point at `angle` of the ellipse with these half-axes around `centre`.
  static ChartPoint PointOnEllipse(double angle, ChartPoint halfAxes, ChartPoint centre);
  // A framed light box with `text` centred on (x, y); returns the box, frame included.
  QRect DrawLabel(QString text, std::int16_t x, std::int16_t y);
  // One "Other - " legend line per text of `others` (the texts of the grouped sections, in
  // the order they were gathered), or per entry of `texts` at `entries`.
  void ListOtherSections(const QStringList& others);
  void ListOtherSections(const TextPack& texts, const std::vector<std::uint32_t>& entries);

  std::array<OleColor, 3> palette_;
  std::shared_ptr<cSections> sections_;
  DrawingSurface* canvas_ = nullptr;
  TextList* legend_ = nullptr;
  std::function<void(PieMap& map)> details_;
  PieMap map_;
  std::vector<PieMap::Member> gathered_;  // the largest sections gathered by the running Draw
  int gatheredCount_ = 0;                  // how many it gathered
};
