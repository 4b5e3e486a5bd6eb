#include "QtTreeNode.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <utility>

#include "FileName.h"

namespace {

// The theme's icon, or the style's own where the theme has none.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
  const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
  return themed.isNull() ? QApplication::style()->standardIcon(fallback) : themed;
}

// The same icon drawn faintly: the lighter mark of a folder with unread folders below it.
QIcon Faint(const QIcon& icon) {
  QIcon faint;
  for (const int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(0.45);
    icon.paint(&painter, pixmap.rect());
    painter.end();
    faint.addPixmap(pixmap);
  }
  return faint;
}

QIcon MarkIcon(FolderMark mark) {
  // Made once, when a marked node is first drawn (a QApplication exists by then).
  static const QIcon unread = ThemeIcon("dialog-warning", QStyle::SP_MessageBoxWarning);
  static const QIcon incomplete = Faint(unread);
  static const QIcon other = ThemeIcon("drive-harddisk", QStyle::SP_DriveHDIcon);
  switch (mark) {
    case FolderMark::Unread: return unread;
    case FolderMark::Incomplete: return incomplete;
    case FolderMark::OtherFileSystem: return other;
    case FolderMark::None: break;
  }
  return {};
}

}  // namespace

QtTreeNode::QtTreeNode(const QString& key, const QString& text)
    : QTreeWidgetItem(kType), key_(key), text_(text), display_(FileName::ForDisplay(text)) {}

QtTreeNode::QtTreeNode(QString&& key, QString&& text, QString&& tag)
    : QTreeWidgetItem(kType),
      key_(std::move(key)),
      text_(std::move(text)),
      display_(FileName::ForDisplay(text_)),
      tag_(std::move(tag)) {}

QtTreeNode* QtTreeNode::From(QTreeWidgetItem* item) {
  return item != nullptr && item->type() == kType ? static_cast<QtTreeNode*>(item) : nullptr;
}

void QtTreeNode::SetText(const QString& text) {
  text_ = text;
  display_ = FileName::ForDisplay(text);
  if (treeWidget() != nullptr) {
    emitDataChanged();
  }
}

void QtTreeNode::SetMark(FolderMark mark, const QString& note) {
  mark_ = mark;
  note_ = note;
  SetDescription(note);  // what a screen reader reads after the text
  if (treeWidget() != nullptr) {
    emitDataChanged();  // the icon is drawn anew
  }
}

TreeNode* QtTreeNode::Child() const { return childCount() > 0 ? From(child(0)) : nullptr; }

QVariant QtTreeNode::data(int column, int role) const {
  // Answering the display text here spares every node the item's own per-column storage.
  if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
    return display_;
  }
  if (column == 0 && role == Qt::DecorationRole && mark_ != FolderMark::None) {
    return MarkIcon(mark_);
  }
  return QTreeWidgetItem::data(column, role);
}

void QtTreeNode::SetDescription(const QString& text) {
  setData(0, Qt::AccessibleDescriptionRole, text.isEmpty() ? QVariant() : QVariant(text));
}
