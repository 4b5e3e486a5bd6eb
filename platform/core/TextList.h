#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "TextPack.h"

// A plain list of text lines, shown in the order they were added.
class TextList {
 public:
  virtual ~TextList() = default;

  virtual void Clear() = 0;
  virtual void AddItem(const QString& text) = 0;
  // Appends the lines in their order, as AddItem for each would.
  virtual void AddItems(const QStringList& texts) {
    for (const QString& text : texts) {
      AddItem(text);
    }
  }
  // Appends one line per text, `prefix` followed by the text, as AddItem of each would;
  // a list may keep the two apart and join them only when a line is shown.
  virtual void AddPrefixed(const QString& prefix, const QStringList& texts) {
    for (const QString& text : texts) {
      AddItem(prefix + text);
    }
  }
  // The same for the texts of `texts` at `entries`, in the order of `entries`; a list may
  // keep the pack and the entries and write a line only when it is shown.
  virtual void AddPrefixed(const QString& prefix, const TextPack& texts, const std::vector<std::uint32_t>& entries) {
    for (const std::uint32_t entry : entries) {
      AddItem(QString(prefix).append(texts.View(static_cast<int>(entry))));
    }
  }
  virtual int ListCount() const = 0;
  // 0-based, as a list box counts its lines.
  virtual QString List(int index) const = 0;
};
