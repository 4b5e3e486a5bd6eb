#pragma once

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FolderKey.h"
#include "TextPack.h"

// Rows whose texts lie in shared packs, for a list of many rows (the breakdown of a wide
// folder): a row is its entry in the packs and its size; texts are read from the packs when
// the row is shown. By entry: `texts` gives column 0 and `names` the name the order by name
// sorts the row by (empty: column 0). A row's key is `keyPrefix`, its name and "/" unless
// `keys` gives it another. Its two shares (as ListRow's) are its size over `of[0]` and over
// `of[1]` (Share). `details` holds, for the few entries that have them, every digit of the
// size and why the folder is marked (as ListRow's exactBytes and note).
struct PackedRows {
  struct Row {
    std::uint32_t entry = 0;
    double size = 0;
  };
  struct Detail {
    unsigned __int128 exactBytes = 0;
    QString note;
  };

  QString keyPrefix;
  std::array<double, 2> of{};
  TextPack texts;
  TextPack names;
  std::unordered_map<std::uint32_t, QString> keys;
  std::unordered_map<std::uint32_t, Detail> details;
  std::vector<Row> rows;

  // `size` over `whole` as a fraction of 1. A share of nothing is no share: a folder measured
  // after the scan can sit below a parent or root of 0 bytes, and a list never shows an
  // infinite or undefined share.
  static double Share(double size, double whole) {
    const double share = whole != 0 ? size / whole : 0;
    return std::isfinite(share) ? share : 0;
  }
  std::array<double, 2> SharesOf(double size) const { return {Share(size, of[0]), Share(size, of[1])}; }

  // The key of the row of `entry`.
  QString KeyOf(std::uint32_t entry) const {
    if (const auto given = keys.find(entry); given != keys.end()) {
      return given->second;
    }
    return FolderKey::Child(keyPrefix, names.View(static_cast<int>(entry)));
  }
  // Whether the row of `entry` has the key `key`, without writing the key (FolderKey::Child's).
  bool KeyIs(std::uint32_t entry, const QString& key) const {
    if (const auto given = keys.find(entry); given != keys.end()) {
      return given->second == key;
    }
    const QStringView name = names.View(static_cast<int>(entry));
    return key.size() == keyPrefix.size() + name.size() + 1 && key.endsWith(QLatin1Char('/')) &&
           QStringView(key).left(keyPrefix.size()) == keyPrefix &&
           QStringView(key).mid(keyPrefix.size(), name.size()) == name;
  }
};
