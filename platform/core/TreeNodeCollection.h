#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "DisplayText.h"
#include "FileName.h"
#include "FolderKey.h"
#include "TreeNode.h"

// How Add places a node relative to another.
enum class TreeRelationship { None = 0, Child = 4 };

// A node for TreeNodeCollection::AddChildren: key, text, Tag, and whether it gets a keyless
// placeholder child "FILLER". A folder node may be given by `name` and `bytes` instead (key
// and text empty): its key is the parent's key, the name and "/", its text
// DisplayText::NodeText of the name and size, and its Tag the size in decimal; a tree may
// then keep the name and the number only.
struct NewTreeNode {
  QString key;
  QString text;
  QString tag;
  bool filler = false;
  QString name{};
  unsigned __int128 bytes = 0;
};

// A folder node for TreeNodeCollection::AddFolders, as NewTreeNode given by name and size:
// the name as its bytes, only read while AddFolders runs, so that they may lie in the
// caller's records. A wide folder's nodes cost a few words each on their way in.
struct NewFolderNode {
  QByteArrayView name;
  std::uint64_t bytesLow = 0;
  std::uint64_t bytesHigh = 0;
  bool filler = false;
  unsigned __int128 Bytes() const { return (static_cast<unsigned __int128>(bytesHigh) << 64) | bytesLow; }
};

// One child as TreeNodeCollection::ForEachChild hands it over.
struct TreeChild {
  QString key;
  QString name;  // the last name of the key (FolderKey::Name)
  std::optional<unsigned __int128> bytes;  // as TreeNode::Bytes
  QString tag;   // the Tag, when `bytes` holds nothing
  QString note;  // as TreeNode::Note
  bool placeholder = false;  // the keyless "FILLER" child
};

// The node collection of a tree widget. Indices are 1-based and follow the order of adding.
// Keys are folder keys and compare exactly (Linux folder names tell letter case apart).
class TreeNodeCollection {
 public:
  virtual ~TreeNodeCollection() = default;

  virtual void Clear() = 0;
  // Adds a node. With relationship Child it becomes the last child of the node whose key is
  // `relative`; with None (and an empty relative) a top-level node. An empty key means none.
  // Throws KeyError when `key` is already used or `relative` names no node, and
  // std::invalid_argument for a non-empty relative with relationship None; nothing is added then.
  virtual TreeNode& Add(const QString& relative, TreeRelationship relationship, const QString& key,
                        const QString& text) = 0;
  // Adds `nodes` as the last children of the node whose key is `relative`, in their order,
  // as Add, SetTag and (where `filler`) Add of a keyless "FILLER" child under it would for
  // each node in turn, indices included. A used key (by a node or earlier in `nodes`)
  // throws KeyError, the nodes before it added; a missing relative throws before any.
  virtual void AddChildren(const QString& relative, std::vector<NewTreeNode> nodes) {
    for (NewTreeNode& node : nodes) {
      if (node.key.isEmpty() && !node.name.isEmpty()) {
        node.key = FolderKey::Child(relative, node.name);
        node.text = DisplayText::NodeText(node.name, static_cast<double>(node.bytes));
        node.tag = DisplayText::Whole(node.bytes);
      }
      TreeNode& added = Add(relative, TreeRelationship::Child, node.key, node.text);
      added.SetTag(node.tag);
      if (node.filler) {
        Add(node.key, TreeRelationship::Child, QString(), TreeNode::kPlaceholder);
      }
    }
  }
  // AddChildren of folder nodes given by their names' bytes.
  virtual void AddFolders(const QString& relative, std::vector<NewFolderNode> nodes) {
    std::vector<NewTreeNode> given(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      given[i].name = FileName::FromBytes(nodes[i].name.data(), nodes[i].name.size());
      given[i].bytes = nodes[i].Bytes();
      given[i].filler = nodes[i].filler;
    }
    AddChildren(relative, std::move(given));
  }
  // Calls `visit` for each child of `parent` in their order, as the walk from Child along
  // Next would find them; a tree may hand them over without a node object each.
  virtual void ForEachChild(TreeNode& parent, const std::function<void(const TreeChild&)>& visit) {
    for (TreeNode* child = parent.Children() != 0 ? parent.Child() : nullptr; child != nullptr;
         child = child->Next()) {
      TreeChild each;
      each.key = child->Key();
      each.name = FolderKey::Name(each.key).toString();
      each.bytes = child->Bytes();
      if (!each.bytes) {
        each.tag = child->Tag();
      }
      each.note = child->Note();
      each.placeholder = child->Text() == TreeNode::kPlaceholder;
      visit(each);
    }
  }
  // Throw KeyError for a missing index or key.
  virtual TreeNode& Item(int index) = 0;
  virtual TreeNode& Item(const QString& key) = 0;
  // Removes the node at `index` with everything below it. Throws KeyError for a missing index.
  virtual void Remove(int index) = 0;
  virtual int Count() const = 0;
};
