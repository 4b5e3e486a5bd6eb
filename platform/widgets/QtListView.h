#pragma once

#include <QString>
#include <QTreeView>

#include "ListView.h"
#include "QtListModel.h"

// The four-column report list: a flat QTreeView over its own QtListModel, whole rows
// selected, no sorting. The header texts and column widths are set once when the window is
// built.
class QtListView : public QTreeView, public ListView {
  Q_OBJECT

 public:
  explicit QtListView(QWidget* parent = nullptr);

  ListItemCollection& ListItems() override { return model_; }
  // Column 0 to 3: its header text and its width in pixels.
  void SetColumn(int column, const QString& header, int width);

 private:
  QtListModel model_;
};
