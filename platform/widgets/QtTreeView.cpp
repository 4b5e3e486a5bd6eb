#include "QtTreeView.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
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
  // The column is as wide as the tree or its widest shown node, whichever is wider, and the
  // tree scrolls sideways, so that a node at any depth can be read. Fitted once after a run
  // of changes; the view measures a bounded sample of rows around those shown.
  header()->setStretchLastSection(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fitColumn_.setSingleShot(true);
  fitColumn_.setInterval(0);
  connect(&fitColumn_, &QTimer::timeout, this, &QtTreeView::FitColumn);
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(model(), signal, &fitColumn_, qOverload<>(&QTimer::start));
  }
  connect(model(), &QAbstractItemModel::modelReset, &fitColumn_, qOverload<>(&QTimer::start));
  connect(this, &QTreeWidget::itemCollapsed, &fitColumn_, qOverload<>(&QTimer::start));
  keyRest_.setSingleShot(true);
  keyRest_.setInterval(kKeyRestMs);
  connect(&keyRest_, &QTimer::timeout, this, &QtTreeView::OnKeyRest);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    fitColumn_.start();
    if (QtTreeNode* node = QtTreeNode::From(item)) {
      emit Expand(*node);
    }
  });
  connect(this, &QTreeWidget::itemClicked, this, &QtTreeView::OnItemClicked);
}

void QtTreeView::FitColumn() {
  header()->resizeSection(0, std::max(viewport()->width(), sizeHintForColumn(0)));
}

void QtTreeView::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  fitColumn_.start();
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

namespace {
// The name a node's shown text starts with, without the isolate mark in front of it.
QStringView ShownName(const QString& text) {
  QStringView name(text);
  if (name.startsWith(QChar(0x2068))) {
    name = name.mid(1);
  }
  return name;
}

// The visible item after `item`, round to the first after the last.
QTreeWidgetItem* NextVisible(const QTreeWidget& tree, QTreeWidgetItem* item) {
  QTreeWidgetItem* next = item != nullptr ? tree.itemBelow(item) : nullptr;
  return next != nullptr ? next : tree.topLevelItem(0);
}
}  // namespace

void QtTreeView::keyboardSearch(const QString& search) {
  if (search.isEmpty() || topLevelItemCount() == 0) {
    return;
  }
  const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() <= QApplication::keyboardInputInterval();
  typedAt_.start();
  typed_ = goesOn ? typed_ + search : search;
  // One letter again and again steps through the names with that letter.
  const bool sameLetter = typed_.size() > 1 && typed_.count(typed_.at(0)) == typed_.size();
  const QString wanted = sameLetter ? typed_.left(1) : typed_;
  // A new search, or the same letter again, starts after the current node; a longer one may
  // stay on it.
  QTreeWidgetItem* from = currentItem();
  QTreeWidgetItem* item = goesOn && !sameLetter && from != nullptr ? from : NextVisible(*this, from);
  for (QTreeWidgetItem* first = item; item != nullptr;) {
    if (ShownName(item->text(0)).startsWith(wanted, Qt::CaseInsensitive)) {
      setCurrentItem(item);
      scrollToItem(item);
      return;
    }
    item = NextVisible(*this, item);
    if (item == first) {
      return;
    }
  }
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
