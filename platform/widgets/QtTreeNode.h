#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "TreeNode.h"

class QtTreeNodeCollection;

// A node of a QtTreeView as a TreeNode: a handle on its record in the tree's collection,
// made when a caller first asks for the node and kept until the node goes, so that the
// same node is always the same object. Text() gives the text unchanged; the view shows
// undecodable file-name bytes as U+FFFD.
class QtTreeNode : public TreeNode {
 public:
  QtTreeNode(QtTreeNodeCollection& nodes, std::uint32_t id) : nodes_(&nodes), id_(id) {}

  int Children() const override;
  TreeNode* Child() const override;
  TreeNode* Next() const override;
  QString Text() const override;
  QString Key() const override;
  QString Tag() const override;
  void SetTag(const QString& tag) override;
  std::optional<unsigned __int128> Bytes() const override;
  void SetText(const QString& text) override;
  int Index() const override;
  void SetMark(FolderMark mark, const QString& note) override;
  FolderMark Mark() const override;
  QString Note() const override;
  void SetDescription(const QString& text) override;

  std::uint32_t Id() const { return id_; }
  const QtTreeNodeCollection& Nodes() const { return *nodes_; }

 private:
  QtTreeNodeCollection* nodes_;
  std::uint32_t id_;
};
