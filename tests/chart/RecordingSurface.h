#pragma once

#include <QString>
#include <QStringList>

#include "DeviceContext.h"
#include "DrawingSurface.h"

// A drawing surface that draws nothing and records every drawing call as one line of text,
// so tests can check the exact arguments and their order. Text extents are fixed per
// character (or fixed outright), so label boxes are predictable.
class RecordingSurface : public DrawingSurface, public DeviceContext {
 public:
  RecordingSurface(double width, double height) : width_(width), height_(height) {}

  QStringList calls;
  double charWidth = 8;
  double textHeight = 12;
  // When set (>= 0), TextWidth returns this for every text.
  double fixedTextWidth = -1;

  // The calls that start with `prefix`.
  QStringList CallsOf(const QString& prefix) const;

  void Cls() override;
  void SetPieMap(const PieMap& given) override { map = given; }
  // The map the chart handed over last (emptied by Cls).
  PieMap map;
  double ScaleWidth() const override { return width_; }
  double ScaleHeight() const override { return height_; }
  void SetForeColor(OleColor color) override { fore_ = color; }
  OleColor ForeColor() const override { return fore_; }
  void SetFillColor(OleColor color) override;
  OleColor FillColor() const override { return fill_; }
  OleColor fore_ = kWindowTextColor;
  DeviceContext& hDC() override { return *this; }
  double TextWidth(const QString& text) const override;
  double TextHeight(const QString&) const override { return textHeight; }
  void Line(BoxForm form, std::int16_t x1, std::int16_t y1, std::int16_t dx, std::int16_t dy,
            OleColor color) override;
  void SetCurrentX(std::int16_t x) override;
  void SetCurrentY(std::int16_t y) override;
  double CurrentX() const override { return x_; }
  double CurrentY() const override { return y_; }
  void Print(const QString& text) override;
  void SetFontSize(double points) override { fontSize_ = points; }
  void SetFontName(const QString& name) override { fontName_ = name; }
  double FontSize() const override { return fontSize_; }
  QString FontName() const override { return fontName_; }

  bool Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  bool Ellipse(int x1, int y1, int x2, int y2) override;

 private:
  double width_;
  double height_;
  OleColor fill_ = 0x80FF;
  double x_ = 0;
  double y_ = 0;
  double fontSize_ = 9.75;
  QString fontName_;
};
