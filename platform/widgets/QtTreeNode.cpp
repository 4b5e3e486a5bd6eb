/*
 * Forwards each call to the collection with the node's id, so a handle holds no node data of its
 * own and always shows the record's present state. The collection must therefore outlive its
 * handles.
 */
#include "QtTreeNode.h"

#include "QtTreeNodeCollection.h"

int QtTreeNode::Children() const { return nodes_->ChildCount(id_); }

// Handles belong to the collection, so callers must not delete them. The children are walked from
// Child() through Next() until null, which stands for the collection's kNone.
TreeNode* QtTreeNode::Child() const {
  const std::uint32_t child = nodes_->FirstChild(id_);
  return child != QtTreeNodeCollection::kNone ? &nodes_->Handle(child) : nullptr;
}

TreeNode* QtTreeNode::Next() const {
  const std::uint32_t next = nodes_->NextSibling(id_);
  return next != QtTreeNodeCollection::kNone ? &nodes_->Handle(next) : nullptr;
}

QString QtTreeNode::Text() const { return nodes_->Text(id_); }
QString QtTreeNode::Key() const { return nodes_->Key(id_); }
QString QtTreeNode::Tag() const { return nodes_->Tag(id_); }
void QtTreeNode::SetTag(const QString& tag) { nodes_->SetTag(id_, tag); }
std::optional<unsigned __int128> QtTreeNode::Bytes() const { return nodes_->BytesOf(id_); }
void QtTreeNode::SetText(const QString& text) { nodes_->SetText(id_, text); }
int QtTreeNode::Index() const { return nodes_->IndexOf(id_); }
void QtTreeNode::SetMark(FolderMark mark, const QString& note) { nodes_->SetMark(id_, mark, note); }
FolderMark QtTreeNode::Mark() const { return nodes_->MarkOf(id_); }
QString QtTreeNode::Note() const { return nodes_->NoteOf(id_); }
void QtTreeNode::SetDescription(const QString& text) { nodes_->SetDescription(id_, text); }
