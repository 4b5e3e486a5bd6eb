#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "DeviceContext.h"
#include "DrawingSurface.h"
#include "OleColor.h"
#include "PieMap.h"

// The chart's drawing surface: every drawing goes into a persistent image that the paint
// event only copies. The image is made at device resolution (twice the pixels on a screen
// of device pixel ratio 2) while all coordinates stay in logical pixels. Drawing is aliased,
// so boxes land on whole pixels. System colours follow the widget's palette. The surface is
// its own drawing handle: hDC() returns it as a DeviceContext.
//
// Defaults: background colour 0 (black), foreground colour 0x80000008 (window text), fill
// colour 0x80FF, font "ＭＳ Ｐゴシック" 9.75 pt, print position (0, 0).
//
// The map of the pie last drawn answers the pointer: hovering a slice shows its tooltip
// (TipText::Slice), a left click on a slice shows the same tooltip for "その他" and raises
// SliceClick. The accessible description lists the slices with their shares, and each slice
// is a child of the accessible chart (PictureBoxAccessible).
//
// With the keyboard focus, the chart has a current slice, ringed around its label: Left and
// Up go to the one drawn before, Right and Down to the one after (Home, End to the ends), each
// move announced to assistive technology; Enter or Space acts on it as a left click does.
class PictureBox : public QWidget, public DrawingSurface, public DeviceContext {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // The picture as drawn so far, at device resolution.
  const QImage& Image() const;

  // Setting the background colour clears the picture to it.
  void SetBackColor(OleColor color);
  OleColor BackColor() const { return backColor_; }
  // The colour of the pen and of printed text.
  void SetForeColor(OleColor color) override { foreColor_ = color; }
  OleColor ForeColor() const override { return foreColor_; }

  void Cls() override;
  void SetPieMap(const PieMap& map) override;
  const PieMap& Map() const { return map_; }
  // The index into Map().Slices under `at` (widget pixels), or -1.
  int SliceAt(QPointF at) const;
  // The slice the keyboard is on (an index into Map().Slices), or -1 when there is none.
  int CurrentSlice() const { return current_; }
  // Moves the keyboard to slice `index` (clamped to the slices), rings it and, while the
  // chart has the focus, announces it.
  void SetCurrentSlice(int index);
  // What the tooltip and the accessible description of the slice with `key` add after the
  // slice's own lines (the window lists the largest files of the loose files' slice), or
  // nothing; asked each time either is shown.
  void SetSliceLines(std::function<QString(const QString& key)> lines) { sliceLines_ = std::move(lines); }
  // The tooltip's text of slice `index` (an index into Map().Slices): TipText::Slice, then
  // those lines.
  QString SliceTip(int index) const;
  double ScaleWidth() const override { return width(); }
  double ScaleHeight() const override { return height(); }
  void SetFillColor(OleColor color) override { fillColor_ = color; }
  OleColor FillColor() const override { return fillColor_; }
  DeviceContext& hDC() override { return *this; }
  // Width of the longest line; height of one line per line of `text` (one for an empty text).
  double TextWidth(const QString& text) const override;
  double TextHeight(const QString& text) const override;
  // Both corners are included: the outlined form draws the one-pixel outline of the pixels
  // from (x1, y1) to (x1 + dx, y1 + dy), the filled form covers them all. The print position
  // moves to (x1 + dx, y1 + dy), as drawing a line does.
  void Line(BoxForm form, std::int16_t x1, std::int16_t y1, std::int16_t dx, std::int16_t dy,
            OleColor color) override;
  void SetCurrentX(std::int16_t x) override { currentX_ = x; }
  void SetCurrentY(std::int16_t y) override { currentY_ = y; }
  double CurrentX() const override { return currentX_; }
  double CurrentY() const override { return currentY_; }
  // Further lines of a text with line breaks start at the left edge.
  void Print(const QString& text) override;
  void SetFontSize(double points) override;
  void SetFontName(const QString& name) override;
  double FontSize() const override { return font_.pointSizeF(); }
  QString FontName() const override { return fontName_; }

  // Box conventions: see WedgeGeometry.
  bool Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  bool Ellipse(int x1, int y1, int x2, int y2) override;

 signals:
  // A left click on the slice Map().Slices[index].
  void SliceClick(int index);

 protected:
  // The device pixel ratio the image is made for; a seam for tests of high-resolution screens.
  virtual double DeviceRatio() const { return devicePixelRatioF(); }

  // The drawing, and while the box has the keyboard focus a dotted frame along its edge.
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The ring around the current slice's label, painted over the picture while focused.
  void PaintFocusRing(QPainter& painter) const;
  QRect FocusRingRect() const;
  // A click on slice `index`, from the pointer at `global` or from the keyboard.
  void ActOnSlice(int index, QPoint global);
  void AnnounceCurrent();
  // The image, first remade if the widget's size or pixel ratio changed since it was made.
  QImage& Canvas() const;
  QColor Resolve(OleColor color) const;
  QFontMetricsF Metrics() const;
  bool DrawShape(const QPainterPath& path);

  mutable QImage image_;
  PieMap map_;
  OleColor backColor_ = 0;
  OleColor foreColor_ = kWindowTextColor;
  OleColor fillColor_ = 0x80FF;
  QFont font_;
  QString fontName_;
  double currentX_ = 0;
  double currentY_ = 0;
  int current_ = -1;
  std::function<QString(const QString& key)> sliceLines_;
};
