#pragma once

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>
#include <QTreeView>

#include "QtTreeNodeCollection.h"
#include "TreeNode.h"
#include "TreeView.h"

// The folder tree: a one-column QTreeView without header, single selection, unsorted, over
// its own QtTreeNodeCollection, whose nodes are the rows. A node whose text does not fit
// shows it whole as a tooltip. The right button never moves the selection: it asks for the
// node's context menu, and the node stays marked while that menu is open.
class QtTreeView : public QTreeView, public TreeView {
  Q_OBJECT

 public:
  // How long a selection moved by the keyboard must rest before KeySelect.
  static constexpr int kKeyRestMs = 150;

  explicit QtTreeView(QWidget* parent = nullptr);

  TreeNodeCollection& Nodes() override { return nodes_; }
  TreeNode* SelectedItem() override;
  void Collapse(TreeNode& node) override;

  // Opens the path to `node` (each ancestor is expanded, raising Expand), selects it and
  // scrolls to it. A pending KeySelect is dropped.
  void Reveal(TreeNode& node);

  // The model index of one of the tree's nodes, and the node at a model index (nullptr for
  // an invalid one).
  QModelIndex IndexOf(const TreeNode& node) const { return nodes_.IndexOf(node); }
  TreeNode* NodeAt(const QModelIndex& index) const { return nodes_.NodeAt(index); }
  // The node whose context menu is open, or nullptr.
  TreeNode* MenuNode() const { return nodes_.NodeAt(menuIndex_); }

  // Type-ahead: moves to the next visible node whose name starts with what was typed, case-blind;
  // keys typed within the application's keyboard input interval add to it, and one letter
  // typed again and again goes on to the next name with that letter. Qt's own search reads
  // the shown text, whose isolate mark in front of the name no typed text can match.
  void keyboardSearch(const QString& search) override;

 signals:
  // A node opens: the user clicked its expand button or pressed a key, or it was expanded in code.
  void Expand(TreeNode& node);
  // The user clicked a node (not its expand button); the node is selected by then.
  void NodeClick(TreeNode& node);
  // Keys moved the selection (arrows, Home, End, Page Up/Down, typing a name) and it then
  // rested for kKeyRestMs; `node` is the selected node. A run of key presses raises it once.
  void KeySelect(TreeNode& node);
  // The user asked for the context menu of `node` (right button or menu key), at `global`.
  // The node is marked until the popup opened in the handler closes.
  void ContextMenu(TreeNode& node, QPoint global);

 protected:
  // As QTreeView's, but while the focus is elsewhere the new current node is not reported
  // focused: Qt 6.4 reports it whatever has the focus, and a screen reader then announces
  // the tree while the user stays in the list or the chart.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void OnClicked(const QModelIndex& index);
  void OnKeyRest();
  // The column as wide as the viewport or the widest shown node.
  void FitColumn();
  // Whether the node's text is cut off where it is shown.
  bool TextCutOff(const QModelIndex& index) const;

  QtTreeNodeCollection nodes_;
  QTimer keyRest_;
  QTimer fitColumn_;
  QString typed_;
  QElapsedTimer typedAt_;
  QPersistentModelIndex menuIndex_;
};
