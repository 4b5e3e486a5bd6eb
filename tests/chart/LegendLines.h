#pragma once

#include <QStringList>

#include "TextList.h"

// A text list that only keeps its lines.
class LegendLines : public TextList {
 public:
  QStringList lines;

  void Clear() override { lines.clear(); }
  void AddItem(const QString& text) override { lines << text; }
  int ListCount() const override { return static_cast<int>(lines.size()); }
  QString List(int index) const override { return lines.at(index); }
};
