#pragma once

#include <QString>

// A plain list of text lines, shown in the order they were added.
class TextList {
 public:
  virtual ~TextList() = default;

  virtual void Clear() = 0;
  virtual void AddItem(const QString& text) = 0;
  virtual int ListCount() const = 0;
  // 0-based, as a list box counts its lines.
  virtual QString List(int index) const = 0;
};
