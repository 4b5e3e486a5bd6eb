#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

class PictureBox;

// What a screen reader learns of the chart: a chart whose children are its slices in drawing
// order (SliceAccessible), the current one focused while the chart has the keyboard; the
// chart's description is the current slice, so that taking the focus names it.
class PictureBoxAccessible final : public QAccessibleWidget {
 public:
  explicit PictureBoxAccessible(PictureBox* box);
  ~PictureBoxAccessible() override;

  // Makes every PictureBox answer with this interface; called by each new PictureBox.
  static void Install();

  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  PictureBox* box() const;

  // The slices' interfaces by position, made when first asked for; the cache owns them
  // and they go with this one.
  mutable std::vector<QAccessible::Id> slices_;
};
