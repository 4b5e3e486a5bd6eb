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

#include "MenuMark.h"
#include "TipText.h"

QtTreeView::QtTreeView(QWidget* parent) : QTreeView(parent) {
  setModel(&nodes_);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    connect(&nodes_, signal, &fitColumn_, qOverload<>(&QTimer::start));
  }
  connect(&nodes_, &QAbstractItemModel::modelReset, &fitColumn_, qOverload<>(&QTimer::start));
  connect(this, &QTreeView::collapsed, &fitColumn_, qOverload<>(&QTimer::start));
  keyRest_.setSingleShot(true);
  keyRest_.setInterval(kKeyRestMs);
  connect(&keyRest_, &QTimer::timeout, this, &QtTreeView::OnKeyRest);
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    fitColumn_.start();
    if (TreeNode* node = nodes_.NodeAt(index)) {
      emit Expand(*node);
    }
  });
  connect(this, &QTreeView::clicked, this, &QtTreeView::OnClicked);
}

void QtTreeView::FitColumn() {
  header()->resizeSection(0, std::max(viewport()->width(), sizeHintForColumn(0)));
}

void QtTreeView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  fitColumn_.start();
}

TreeNode* QtTreeView::SelectedItem() {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? nullptr : nodes_.NodeAt(selected.first());
}

void QtTreeView::Collapse(TreeNode& node) {
  const QModelIndex index = nodes_.IndexOf(node);
  if (index.isValid() && isExpanded(index)) {
    collapse(index);
  }
}

void QtTreeView::Reveal(TreeNode& node) {
  const QModelIndex index = nodes_.IndexOf(node);
  if (!index.isValid()) {
    return;
  }
  keyRest_.stop();
  // From the top down, as each opening may add the children below it.
  std::vector<QPersistentModelIndex> path;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
    path.emplace_back(up);
  }
  for (auto up = path.rbegin(); up != path.rend(); ++up) {
    if (up->isValid() && !isExpanded(*up)) {
      expand(*up);
    }
  }
  const QModelIndex shown = nodes_.IndexOf(node);
  setCurrentIndex(shown);
  scrollTo(shown);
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
}  // namespace

void QtTreeView::keyboardSearch(const QString& search) {
  if (search.isEmpty() || nodes_.rowCount() == 0) {
    return;
  }
  const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() <= QApplication::keyboardInputInterval();
  typedAt_.start();
  typed_ = goesOn ? typed_ + search : search;
  // One letter again and again steps through the names with that letter.
  const bool sameLetter = typed_.size() > 1 && typed_.count(typed_.at(0)) == typed_.size();
  const QString wanted = sameLetter ? typed_.left(1) : typed_;
  // The visible node after `index`, round to the first after the last.
  const auto nextVisible = [this](const QModelIndex& index) {
    const QModelIndex next = index.isValid() ? indexBelow(index) : QModelIndex();
    return next.isValid() ? next : nodes_.index(0, 0);
  };
  // A new search, or the same letter again, starts after the current node; a longer one may
  // stay on it.
  const QModelIndex from = currentIndex();
  QModelIndex index = goesOn && !sameLetter && from.isValid() ? from : nextVisible(from);
  for (const QModelIndex first = index; index.isValid();) {
    if (ShownName(index.data().toString()).startsWith(wanted, Qt::CaseInsensitive)) {
      setCurrentIndex(index);
      scrollTo(index);
      return;
    }
    index = nextVisible(index);
    if (index == first) {
      return;
    }
  }
}

void QtTreeView::OnClicked(const QModelIndex& index) {
  TreeNode* node = nodes_.NodeAt(index);
  if (node == nullptr) {
    return;
  }
  keyRest_.stop();  // the click shows this node; a selection moved by keys before it is stale
  // A control-click can take the selection off in single-selection mode; the handler
  // relies on the clicked node being the selected one.
  if (!selectionModel()->isSelected(index)) {
    setCurrentIndex(index);
  }
  emit NodeClick(*node);
}

void QtTreeView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex before = currentIndex();
  QTreeView::keyPressEvent(event);  // moves the selection, type-ahead search included
  if (currentIndex() != before && currentIndex().isValid()) {
    keyRest_.start();  // restarted by every further move
  }
}

void QtTreeView::OnKeyRest() {
  const QModelIndex index = currentIndex();
  TreeNode* node = nodes_.NodeAt(index);
  if (node != nullptr && selectionModel()->isSelected(index)) {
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
  QTreeView::mousePressEvent(event);
}

void QtTreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeView::mouseReleaseEvent(event);
}

void QtTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeView::mouseDoubleClickEvent(event);
}

void QtTreeView::contextMenuEvent(QContextMenuEvent* event) {
  const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
  const QModelIndex index = byKey ? currentIndex() : indexAt(event->pos());
  TreeNode* node = nodes_.NodeAt(index);
  if (node == nullptr) {
    event->ignore();
    return;
  }
  const QPoint global = byKey ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos();
  event->accept();
  MenuMark::Hold(*this, menuIndex_, index, [&] { emit ContextMenu(*node, global); });
}

void QtTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  if (menuIndex_.isValid() && index == menuIndex_) {
    MenuMark::Paint(*painter, option.rect, palette());
  }
}

bool QtTreeView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) {
    return QTreeView::viewportEvent(event);
  }
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QString note = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
  const bool cutOff = index.isValid() && TextCutOff(index);
  if (!index.isValid() || (!cutOff && note.isEmpty())) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // The whole text where it is cut off, and what the node's mark means.
  QString tip = cutOff ? index.data().toString() : QString();
  if (!note.isEmpty()) {
    tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + note;
  }
  QToolTip::showText(help->globalPos(), TipText::ForToolTip(tip), viewport(), visualRect(index));
  return true;
}

bool QtTreeView::TextCutOff(const QModelIndex& index) const {
  const QRect cell = visualRect(index);
  // Nodes carry no font of their own. The item view's style leaves this margin on either side of the text.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int needed = fontMetrics().horizontalAdvance(index.data().toString()) + 2 * margin;
  const int shown = std::min(cell.right() + 1, viewport()->width()) - std::max(cell.left(), 0);
  return needed > shown;
}

void QtTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (hasFocus()) {
    QTreeView::currentChanged(current, previous);
    return;
  }
  // QTreeView's own work beside its focus report: the base view's, and the repaint of both
  // rows where the whole row shows the focus.
  QAbstractItemView::currentChanged(current, previous);
  if (allColumnsShowFocus()) {
    for (const QModelIndex& index : {previous, current}) {
      if (index.isValid()) {
        const QRect row = visualRect(index);
        viewport()->update(QRect(0, row.top(), viewport()->width(), row.height()));
      }
    }
  }
}
