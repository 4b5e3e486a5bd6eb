#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>

#include "TreeNode.h"

class QtTreeNodeCollection;

// A tree node that is itself the QTreeWidgetItem it shows as. Its text is fixed at Add; the
// item shows it with undecodable file-name bytes as U+FFFD, while Text() gives it unchanged.
// Nodes are made, linked and deleted by QtTreeNodeCollection only.
class QtTreeNode : public QTreeWidgetItem, public TreeNode {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 1;

  // The node an item of a QtTreeView is, or nullptr for an item of another kind.
  static QtTreeNode* From(QTreeWidgetItem* item);

  int Children() const override { return childCount(); }
  TreeNode* Child() const override;
  TreeNode* Next() const override { return next_; }
  QString Text() const override { return text_; }
  QString Key() const override { return key_; }
  QString Tag() const override { return tag_; }
  void SetTag(const QString& tag) override { tag_ = tag; }
  void SetText(const QString& text) override;
  int Index() const override { return index_ + 1; }
  void SetMark(FolderMark mark, const QString& note) override;
  FolderMark Mark() const override { return mark_; }
  QString Note() const override { return note_; }
  // Kept in the item's own storage, which only described nodes then use.
  void SetDescription(const QString& text) override;

  QVariant data(int column, int role) const override;

 private:
  friend class QtTreeNodeCollection;
  friend class NodeKeyIndex;

  QtTreeNode(const QString& key, const QString& text);
  QtTreeNode(QString&& key, QString&& text, QString&& tag);

  QString key_;
  QString text_;
  QString display_;
  QString tag_;
  // Siblings are linked here because QTreeWidgetItem finds an item's row by a linear search.
  QtTreeNode* previous_ = nullptr;
  QtTreeNode* next_ = nullptr;
  // 0-based place in the collection's adding order.
  int index_ = 0;
  // Set while Remove gathers a subtree.
  bool removing_ = false;
  FolderMark mark_ = FolderMark::None;
  QString note_;
};
