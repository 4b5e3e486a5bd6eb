#pragma once

#include <QString>

#include "ListItem.h"

class QtListModel;

// One row of a QtListModel as a ListItem: a handle on the model's compact row (its adding
// position), made only when a caller asks for the row, so that the rows themselves hold no
// object each.
class QtListItem : public ListItem {
 public:
  static constexpr int kColumns = 4;

  QtListItem(QtListModel& model, int row) : model_(&model), row_(row) {}

  QString Key() const override;
  QString Text() const override;
  // Columns 1 to 3; throw KeyError for another column.
  QString SubItem(int column) const override;
  void SetSubItem(int column, const QString& text) override;
  double Size() const override;
  void SetSize(double bytes) override;

 private:
  static int SubColumn(int column);

  QtListModel* model_;
  int row_;  // 0-based, adding order
};
