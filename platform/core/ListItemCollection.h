#pragma once

#include <QString>

#include "ListItem.h"

// The rows of a report list, 1-based in the order of adding.
class ListItemCollection {
 public:
  virtual ~ListItemCollection() = default;

  virtual void Clear() = 0;
  // Appends a row with `text` in column 0. Throws KeyError when another row has `key`
  // (keys compare exactly); an empty key means none.
  virtual ListItem& Add(const QString& key, const QString& text) = 0;
  virtual int Count() const = 0;
  // Throws KeyError for a missing index.
  virtual ListItem& Item(int index) = 0;
};
