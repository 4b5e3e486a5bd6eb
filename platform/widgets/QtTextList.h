#pragma once

#include <QListView>

#include "QtTextListModel.h"
#include "TextList.h"

// A plain list box of text lines in the order they were added; lines show undecodable
// file-name bytes as U+FFFD, while List() gives them as added.
class QtTextList : public QListView, public TextList {
  Q_OBJECT

 public:
  explicit QtTextList(QWidget* parent = nullptr);

  void Clear() override { lines_.Clear(); }
  void AddItem(const QString& text) override { lines_.Append(QString(), QStringList{text}); }
  // One insertion for all the lines, so that a long legend costs one layout.
  void AddItems(const QStringList& texts) override { lines_.Append(QString(), texts); }
  void AddPrefixed(const QString& prefix, const QStringList& texts) override { lines_.Append(prefix, texts); }
  // Keeps the pack and the entries: a line's text is joined when it is shown.
  void AddPrefixed(const QString& prefix, const TextPack& texts, const std::vector<std::uint32_t>& entries) override {
    lines_.Append(prefix, texts, entries);
  }
  int ListCount() const override { return lines_.Count(); }
  // The line at 0-based `index`, or an empty text past the end, as a list box answers.
  QString List(int index) const override { return lines_.Given(index); }

 private:
  QtTextListModel lines_;
};
