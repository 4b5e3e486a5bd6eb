#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "ListItem.h"

// One row to append: key, column 0, the size it stands for and columns 1 to 3; `name` is
// the name that column 0 shows, which the order by name sorts by (empty: column 0 itself).
struct ListRow {
  QString key;
  QString text;
  double size = 0;
  std::array<QString, 3> subItems;
  QString name;
};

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
  // Appends the rows in their order, as Add, SetSize and SetSubItem for each row would: a
  // key already used (by a row or earlier in `rows`) throws KeyError, the rows before it
  // added.
  virtual void AddRows(std::vector<ListRow> rows) {
    for (ListRow& row : rows) {
      ListItem& item = Add(row.key, row.text);
      item.SetSize(row.size);
      for (std::size_t column = 0; column < row.subItems.size(); ++column) {
        item.SetSubItem(static_cast<int>(column) + 1, std::move(row.subItems[column]));
      }
    }
  }
};
