#pragma once

#include <QListWidget>

#include "TextList.h"

// A plain list box of text lines in the order they were added; lines show undecodable
// file-name bytes as U+FFFD, while List() gives them as added.
class QtTextList : public QListWidget, public TextList {
  Q_OBJECT

 public:
  explicit QtTextList(QWidget* parent = nullptr);

  void Clear() override { clear(); }
  void AddItem(const QString& text) override;
  // One insertion for all the lines, so that a long legend costs one layout.
  void AddItems(const QStringList& texts) override;
  int ListCount() const override { return count(); }
  // The line at 0-based `index`, or an empty text past the end, as a list box answers.
  QString List(int index) const override;
};
