#pragma once

#include <QString>

#include <array>

#include "ListItem.h"
#include "ListItemCollection.h"

class QtListModel;

// One row of a QtListModel: its key and the texts of its four columns, as given.
class QtListItem : public ListItem {
 public:
  static constexpr int kColumns = 4;

  QtListItem(QtListModel& model, int row, const QString& key, const QString& text);
  // A row with all its columns, as AddRows appends it.
  QtListItem(QtListModel& model, int row, ListRow&& values);

  QString Key() const override { return key_; }
  QString Text() const override { return texts_[0]; }
  // Columns 1 to 3; throw KeyError for another column.
  QString SubItem(int column) const override;
  void SetSubItem(int column, const QString& text) override;
  double Size() const override { return size_; }
  // The name the order by name sorts by: the one given with the row, else column 0.
  const QString& Name() const { return name_.isEmpty() ? texts_[0] : name_; }
  void SetSize(double bytes) override { size_ = bytes; }

  // Column 0 to 3, unchecked.
  const QString& Cell(int column) const { return texts_[static_cast<std::size_t>(column)]; }

 private:
  static std::size_t SubColumn(int column);

  QtListModel* model_;
  int row_;
  QString key_;
  QString name_;
  std::array<QString, kColumns> texts_;
  double size_ = 0;
};
