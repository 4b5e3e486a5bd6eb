#pragma once

#include <QString>

#include <cstdint>
#include <utility>

// One slice of the pie chart: a plain record. Every property stores and returns its value
// unchanged, without validation or side effects.
class cSection {
 public:
  // Weight of the slice (a byte count for folder slices); the sort orders by it.
  double Size() const { return dSize_; }
  void SetSize(double size) { dSize_ = size; }
  // Fill colour 0x00BBGGRR (or a system colour), or -1 for a colour from the chart's palette.
  std::int32_t Color() const { return lColor_; }
  void SetColor(std::int32_t color) { lColor_ = color; }
  // Label in the list and on the chart.
  const QString& Text() const { return sText_; }
  void SetText(const QString& text) { sText_ = text; }
  // Identity of the slice: a folder key, or empty for the chart's grouped slice.
  const QString& Key() const { return sKey_; }
  void SetKey(const QString& key) { sKey_ = key; }

  // Exchanges all four values with `other`, as writing each property both ways does.
  void SwapValues(cSection& other) noexcept {
    std::swap(dSize_, other.dSize_);
    std::swap(lColor_, other.lColor_);
    sText_.swap(other.sText_);
    sKey_.swap(other.sKey_);
  }

 private:
  double dSize_ = 0;
  std::int32_t lColor_ = 0;
  QString sText_;
  QString sKey_;
};
