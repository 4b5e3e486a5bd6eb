#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "DisplayText.h"
#include "ListItem.h"
#include "PackedRows.h"

// One row to append: its key, column 0, the size it stands for and its two shares (of the
// selected folder and of the root, fractions of 1), which columns 1 to 3 show as
// DisplayText::Size and DisplayText::Share write them. `name` is the name that column 0
// shows, which the order by name sorts by; when empty, the last name of the key (a folder
// key ends in "/"), or column 0 for a row without such a key.
struct ListRow {
  QString key;
  QString text;
  double size = 0;
  std::array<double, 2> shares{};
  QString name;
  unsigned __int128 exactBytes = 0;  // every digit of `size`, for the tooltip; 0: from `size`
  QString note;  // why the folder is marked (could not be read, ...), for the tooltip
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
  // Appends the rows in their order, as Add, SetSize and SetSubItem of the three number
  // texts would for each row: a key already used (by a row or earlier in `rows`) throws
  // KeyError, the rows before it added.
  virtual void AddRows(std::vector<ListRow> rows) {
    for (ListRow& row : rows) {
      ListItem& item = Add(row.key, row.text);
      item.SetSize(row.size);
      item.SetSubItem(1, DisplayText::Size(row.size));
      item.SetSubItem(2, DisplayText::Share(row.shares[0]));
      item.SetSubItem(3, DisplayText::Share(row.shares[1]));
    }
  }
  // The same for rows whose keys the caller knows to be unique and new to the list (one
  // folder's children and the folder itself): a list may then keep them without a key index.
  virtual void AddUniqueRows(std::vector<ListRow> rows) { AddRows(std::move(rows)); }
  // The same for rows given packed; a list may keep them so, a row costing a few numbers.
  virtual void AddPackedRows(PackedRows rows) {
    std::vector<ListRow> each;
    each.reserve(rows.rows.size());
    for (const PackedRows::Row& packed : rows.rows) {
      ListRow& row = each.emplace_back();
      row.key = rows.KeyOf(packed.entry);
      row.text = rows.texts.At(static_cast<int>(packed.entry));
      row.size = packed.size;
      row.shares = rows.SharesOf(packed.size);
      row.name = rows.names.At(static_cast<int>(packed.entry));
      if (row.name.isEmpty()) {
        row.name = row.text;
      }
      if (const auto detail = rows.details.find(packed.entry); detail != rows.details.end()) {
        row.exactBytes = detail->second.exactBytes;
        row.note = detail->second.note;
      }
    }
    AddUniqueRows(std::move(each));
  }
};
