#pragma once

#include <QModelIndex>
#include <QString>

#include "QtTreeView.h"

// A row of a QtTreeView as a test reads it: its shown text, whether it is open, the rows
// below it. Converts to its model index for the view's own operations.
class ShownNode {
 public:
  ShownNode(const QtTreeView& view, const QModelIndex& index) : view_(&view), index_(index) {}

  const ShownNode* operator->() const { return this; }
  operator QModelIndex() const { return index_; }  // NOLINT: stands for the index

  bool isExpanded() const { return view_->isExpanded(index_); }
  QString text(int column = 0) const { return index_.sibling(index_.row(), column).data().toString(); }
  int childCount() const { return view_->model()->rowCount(index_); }
  ShownNode child(int row) const { return {*view_, view_->model()->index(row, 0, index_)}; }

 private:
  const QtTreeView* view_;
  QModelIndex index_;
};

// The top row at `row`, and the row of one of the view's nodes.
inline ShownNode TopNode(const QtTreeView& view, int row = 0) { return {view, view.model()->index(row, 0)}; }
inline ShownNode NodeOf(const QtTreeView& view, const TreeNode& node) { return {view, view.IndexOf(node)}; }
