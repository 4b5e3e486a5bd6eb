#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "NodeKeyIndex.h"
#include "QtTreeNode.h"
#include "TreeNodeCollection.h"

// The nodes of a QtTreeView and the one-column item model that shows them.
//
// A node is one small record: its parent, its place among its siblings, its place in the
// adding order, the hash of its key and, for a folder node added by name and size, the
// name's bytes (once, in one shared buffer) and the size as an integer. Such a node's key
// is made from its parent's, its text and Tag when they are shown or asked for. Nodes added
// with a key and a text of their own (the root, the placeholder put back) keep those beside
// the record, as do the few marked nodes. A TreeNode object is made only for a node a caller
// asks for (Item, Child, Next, the view's events) and lives until the node goes.
//
// Add and each node of AddChildren cost O(1); Remove renumbers the later nodes and so costs
// O(Count). Keys compare exactly.
class QtTreeNodeCollection : public QAbstractItemModel, public TreeNodeCollection {
  Q_OBJECT

 public:
  using Bytes = unsigned __int128;
  static constexpr std::uint32_t kNone = UINT32_MAX;

  explicit QtTreeNodeCollection(QObject* parent = nullptr);
  ~QtTreeNodeCollection() override;

  void Clear() override;
  // With relationship None, `relative` must be empty (std::invalid_argument otherwise).
  TreeNode& Add(const QString& relative, TreeRelationship relationship, const QString& key,
                const QString& text) override;
  // One insertion into the model for all the nodes, their placeholders already in place.
  void AddChildren(const QString& relative, std::vector<NewTreeNode> nodes) override;
  void AddFolders(const QString& relative, std::vector<NewFolderNode> nodes) override;
  TreeNode& Item(int index) override;
  TreeNode& Item(const QString& key) override;
  void Remove(int index) override;
  int Count() const override { return static_cast<int>(order_.size()); }
  // The children straight from their records, without a node object each.
  void ForEachChild(TreeNode& parent, const std::function<void(const TreeChild&)>& visit) override;

  // The model index of `node` (one of these nodes), and the node at a model index (nullptr
  // for an invalid one).
  QModelIndex IndexOf(const TreeNode& node) const;
  TreeNode* NodeAt(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the node's text as shown (undecodable file-name bytes as U+FFFD);
  // AccessibleTextRole: the same facts in words a voice reads; DecorationRole: its mark's icon; ToolTipRole: what its mark means;
  // AccessibleDescriptionRole: what a screen reader reads after the text.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  friend class QtTreeNode;
  friend class NodeKeyIndex;

  enum class Kind : std::uint8_t { Folder, Given, Placeholder };
  struct Record {
    std::uint64_t hash = 0;  // of the key, 0 for a node without one
    std::uint64_t bytesLow = 0;  // the Tag's number, while `sized`
    std::uint64_t bytesHigh = 0;
    std::uint32_t parent = kNone;
    std::uint32_t row = 0;         // among its siblings
    std::uint32_t children = kNone;  // its one child (`single`), its list in lists_, or none
    std::uint32_t order = 0;       // 0-based place in the adding order
    std::uint32_t nameAt = 0;      // a folder node's name bytes in names_
    std::uint16_t nameLength = 0;
    Kind kind = Kind::Given;
    bool sized = false;
    bool extra = false;  // has an entry in extras_
    bool removed = false;
    bool single = false;  // `children` is the id of its only child: most folders have one
                          // child, their placeholder, and need no list
  };
  // What a few nodes keep beyond their record.
  struct Extra {
    QString key;   // a given node's
    QString text;  // a given node's, or a folder node's text once set
    QString tag;   // a Tag that is not a whole number
    bool hasText = false;
    FolderMark mark = FolderMark::None;
    QString note;
    QString description;
  };

  // A run of children being added to one parent.
  struct Adding {
    std::uint32_t parent = kNone;
    std::uint64_t parentHash = 0;
    QString parentKey;
    std::vector<std::uint32_t> added;  // in order, not yet in the model
  };
  // Finds the parent and makes room for `count` nodes whose names take `nameBytes` bytes.
  Adding BeginAdding(const QString& relative, std::size_t count, std::size_t nameBytes);
  // A folder node's record by its name's bytes and its key's hash; `nameText` makes the name's
  // text where a key must be compared. Throws KeyError for a used key, adding nothing.
  std::uint32_t AddFolderRecord(Adding& adding, QByteArrayView name, std::uint64_t hash, unsigned __int128 bytes,
                                const std::function<QString()>& nameText);
  // A node's record with its key and text kept beside it (made from its name where it has none).
  std::uint32_t AddGivenRecord(Adding& adding, NewTreeNode& node);
  // Puts record `id` in the adding order, with its placeholder where `filler`.
  void Placed(Adding& adding, std::uint32_t id, bool filler);
  // Enters the run's nodes into the model in one insertion.
  void EndAdding(Adding& adding);

  // The node parts QtTreeNode reads and writes, by record id.
  int ChildCount(std::uint32_t id) const;
  std::uint32_t FirstChild(std::uint32_t id) const;
  std::uint32_t NextSibling(std::uint32_t id) const;
  QString Text(std::uint32_t id) const;
  // The text as a screen reader speaks it: "photos, 7.6 megabytes" for a folder node.
  QString SpokenText(std::uint32_t id) const;
  QString Key(std::uint32_t id) const;
  QString Name(std::uint32_t id) const;
  QString Tag(std::uint32_t id) const;
  std::optional<Bytes> BytesOf(std::uint32_t id) const;
  void SetTag(std::uint32_t id, const QString& tag);
  void SetText(std::uint32_t id, const QString& text);
  int IndexOf(std::uint32_t id) const { return static_cast<int>(records_[id].order) + 1; }
  void SetMark(std::uint32_t id, FolderMark mark, const QString& note);
  FolderMark MarkOf(std::uint32_t id) const;
  QString NoteOf(std::uint32_t id) const;
  void SetDescription(std::uint32_t id, const QString& text);

  QtTreeNode& Handle(std::uint32_t id) const;
  Extra& ExtraOf(std::uint32_t id);
  const Extra* FindExtra(std::uint32_t id) const;
  // The children of `parent` (kNone: the top nodes) by place.
  std::uint32_t ChildAt(std::uint32_t parent, std::size_t row) const;
  std::size_t ChildrenOf(std::uint32_t parent) const;
  void AppendChild(std::uint32_t parent, std::uint32_t id);
  // Room for `more` children of `parent` without growing.
  void ReserveChildren(std::uint32_t parent, std::size_t more);
  void RemoveChildAt(std::uint32_t parent, std::size_t row);
  QModelIndex IndexOfId(std::uint32_t id) const;
  std::uint32_t ParentFor(const QString& relative, TreeRelationship relationship);
  // A new record below `parent` (not yet among its siblings nor in the model).
  std::uint32_t NewRecord(std::uint32_t parent);
  void Changed(std::uint32_t id, const QList<int>& roles);
  void ForgetParent();
  static std::uint64_t HashOf(QStringView key, std::uint64_t from = kHashStart);
  // HashOf of the name whose bytes are `name`.
  static std::uint64_t HashOfName(QByteArrayView name, std::uint64_t from);
  static constexpr std::uint64_t kHashStart = 14695981039346656037ULL;

  std::vector<Record> records_;
  std::vector<char> names_;
  std::vector<std::vector<std::uint32_t>> lists_;  // children lists of nodes with several
  std::vector<std::uint32_t> top_;                 // the top nodes
  std::vector<std::uint32_t> order_;               // record ids in adding order
  std::unordered_map<std::uint32_t, Extra> extras_;
  mutable std::unordered_map<std::uint32_t, std::unique_ptr<QtTreeNode>> handles_;
  NodeKeyIndex keys_;
  // The parent of the last Add, found again without a lookup.
  QString lastRelative_;
  std::uint32_t lastParent_ = kNone;
};
