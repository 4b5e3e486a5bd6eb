#include "QtTreeView.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>

#include "TipText.h"

QtTreeView::QtTreeView(QWidget* parent) : QTreeWidget(parent), nodes_(*this) {
  setColumnCount(1);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  keyRest_.setSingleShot(true);
  keyRest_.setInterval(kKeyRestMs);
  connect(&keyRest_, &QTimer::timeout, this, &QtTreeView::OnKeyRest);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (QtTreeNode* node = QtTreeNode::From(item)) {
      emit Expand(*node);
    }
  });
  connect(this, &QTreeWidget::itemClicked, this, &QtTreeView::OnItemClicked);
}

TreeNode* QtTreeView::SelectedItem() {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : QtTreeNode::From(selected.first());
}

void QtTreeView::Collapse(TreeNode& node) {
  auto* item = dynamic_cast<QTreeWidgetItem*>(&node);
  if (item != nullptr && item->isExpanded()) {
    collapseItem(item);
  }
}

void QtTreeView::Reveal(TreeNode& node) {
  auto* item = dynamic_cast<QTreeWidgetItem*>(&node);
  if (item == nullptr) {
    return;
  }
  keyRest_.stop();
  for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) {
    if (!up->isExpanded()) {
      up->setExpanded(true);
    }
  }
  setCurrentItem(item);
  scrollToItem(item);
}

void QtTreeView::OnItemClicked(QTreeWidgetItem* item) {
  QtTreeNode* node = QtTreeNode::From(item);
  if (node == nullptr) {
    return;
  }
  keyRest_.stop();  // the click shows this node; a selection moved by keys before it is stale
  // A control-click can take the selection off in single-selection mode; the handler
  // relies on the clicked node being the selected one.
  if (!item->isSelected()) {
    setCurrentItem(item);
  }
  emit NodeClick(*node);
}

void QtTreeView::keyPressEvent(QKeyEvent* event) {
  const QTreeWidgetItem* before = currentItem();
  QTreeWidget::keyPressEvent(event);  // moves the selection, type-ahead search included
  if (currentItem() != before && currentItem() != nullptr) {
    keyRest_.start();  // restarted by every further move
  }
}

void QtTreeView::OnKeyRest() {
  QTreeWidgetItem* item = currentItem();
  QtTreeNode* node = QtTreeNode::From(item);
  if (node != nullptr && item->isSelected()) {
    emit KeySelect(*node);
  }
}

// The right button leaves the selection with the node whose breakdown is shown, and opens
// nothing; the context menu event that follows it does the rest.
void QtTreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void QtTreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
}

void QtTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void QtTreeView::contextMenuEvent(QContextMenuEvent* event) {
  const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
  QTreeWidgetItem* item = byKey ? currentItem() : itemAt(event->pos());
  QtTreeNode* node = QtTreeNode::From(item);
  if (node == nullptr) {
    event->ignore();
    return;
  }
  const QPoint global = byKey ? viewport()->mapToGlobal(visualItemRect(item).center()) : event->globalPos();
  event->accept();
  emit ContextMenu(*node, global);
}

bool QtTreeView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) {
    return QTreeWidget::viewportEvent(event);
  }
  const auto* help = static_cast<QHelpEvent*>(event);
  QTreeWidgetItem* item = itemAt(help->pos());
  const QtTreeNode* node = QtTreeNode::From(item);
  const QString note = node != nullptr ? node->Note() : QString();
  const bool cutOff = item != nullptr && TextCutOff(item);
  if (item == nullptr || (!cutOff && note.isEmpty())) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // The whole text where it is cut off, and what the node's mark means.
  QString tip = cutOff ? item->text(0) : QString();
  if (!note.isEmpty()) {
    tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + note;
  }
  QToolTip::showText(help->globalPos(), TipText::ForToolTip(tip), viewport(), visualItemRect(item));
  return true;
}

bool QtTreeView::TextCutOff(QTreeWidgetItem* item) const {
  const QRect cell = visualItemRect(item);
  // Nodes carry no font of their own. The item view's style leaves this margin on either side of the text.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int needed = fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
  const int shown = std::min(cell.right() + 1, viewport()->width()) - std::max(cell.left(), 0);
  return needed > shown;
}
