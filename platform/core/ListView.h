#pragma once

#include "ListItemCollection.h"

// What the system needs of the four-column list: its rows. The column headers are fixed
// when the window is built.
class ListView {
 public:
  virtual ~ListView() = default;

  virtual ListItemCollection& ListItems() = 0;
};
