#pragma once

#include <QString>

// One row of a four-column report list.
class ListItem {
 public:
  virtual ~ListItem() = default;

  virtual QString Key() const = 0;
  virtual QString Text() const = 0;
  // Columns 1 to 3.
  virtual QString SubItem(int column) const = 0;
  virtual void SetSubItem(int column, const QString& text) = 0;
  // The size in bytes the row stands for (0 until set): what the list sorts its size and
  // share columns by, and what the row's tooltip gives.
  virtual double Size() const = 0;
  virtual void SetSize(double bytes) = 0;
};
