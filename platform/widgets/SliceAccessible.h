#pragma once

#include <QAccessibleInterface>
#include <QLocale>
#include <QPointer>
#include <QString>

#include "PieMap.h"

class PictureBox;

// One slice of the drawn pie as assistive technology sees it: a list item named by the
// slice, described by its size and share (and for "その他" the folders gathered into it) in
// words a voice reads ("1,000,000 bytes, 7.14 %"), placed at the slice's label. It reads the chart's current map, so one interface serves
// the slice at its position in every pie drawn.
class SliceAccessible final : public QAccessibleInterface {
 public:
  SliceAccessible(PictureBox* box, int index);

  int Index() const { return index_; }
  // The spoken description of `slice`: its exact bytes and share, its mark, and for
  // "その他" the folders gathered into it, one a line.
  static QString Spoken(const PieMap::Slice& slice, const QLocale& locale = QLocale());

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override;

 private:
  QPointer<PictureBox> box_;
  int index_;
};
