#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

// Many short texts in one buffer, numbered from 0 in the order of adding: a text costs its
// characters and one offset, not a string of its own. Copies share the buffer (a copy that
// appends gets its own first), so a list, its legend and a chart can hold the same texts.
class TextPack {
 public:
  int Count() const { return data_ ? static_cast<int>(data_->ends.size()) : 0; }
  // Room for `texts` texts of `characters` characters in all.
  void Reserve(int texts, qsizetype characters);
  // Gives back the room reserved or grown beyond the texts, for a pack that is kept.
  void Squeeze();
  void Append(QStringView text);
  // Appends the text that `write` appends to the buffer it is given (and nothing else).
  template <typename Write>
  void AppendWritten(Write&& write) {
    Data& data = Own();
    write(data.chars);
    data.ends.push_back(static_cast<std::uint32_t>(data.chars.size()));
  }

  // The text at `index` (0 to Count() - 1, unchecked), valid while this pack lives unchanged.
  QStringView View(int index) const;
  QString At(int index) const { return View(index).toString(); }

 private:
  struct Data {
    QString chars;
    std::vector<std::uint32_t> ends;
  };
  Data& Own();

  std::shared_ptr<Data> data_;  // none until the first text
};
