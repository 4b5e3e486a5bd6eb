/*
 * Builds, changes and walks a tree whose nodes are records in one vector, and keeps the Qt model
 * signals in step with it. A record's position in that vector is its id in the child lists, in
 * order_, in the key index and in the model indexes. Single adds link their node at once; the bulk
 * adds collect nodes between BeginAdding and EndAdding, so that the model sees one insertion.
 * Remove flags records and leaves them in place, so the other ids keep their meaning until Clear.
 * NewRecord may move the records, so a Record reference must be taken after it.
 */
#include "QtTreeNodeCollection.h"

#include <algorithm>
#include <stdexcept>

#include "FileName.h"
#include "FolderKey.h"
#include "KeyError.h"
#include "ParallelSlices.h"

QtTreeNodeCollection::QtTreeNodeCollection(QObject* parent) : QAbstractItemModel(parent), keys_(*this) {}

QtTreeNodeCollection::~QtTreeNodeCollection() = default;

// Ends every TreeNode handed out so far, since handles_ owns them. The whole emptying stands
// between the reset signals, so a view drops its old indexes and reads nothing half cleared.
void QtTreeNodeCollection::Clear() {
  beginResetModel();
  ForgetParent();
  handles_.clear();
  // Released, not only emptied: a wide folder's nodes leave no room behind them.
  std::vector<Record>().swap(records_);
  std::vector<char>().swap(names_);
  std::vector<std::vector<std::uint32_t>>().swap(lists_);
  std::vector<std::uint32_t>().swap(top_);
  std::vector<std::uint32_t>().swap(order_);
  extras_.clear();
  keys_.Clear();
  endResetModel();
}

// Because the hash can go on from an earlier one, HashOf("b/", HashOf("a/")) equals
// HashOf("a/b/"). A child's key hash therefore needs only the parent's hash, not the parent's
// text.
std::uint64_t QtTreeNodeCollection::HashOf(QStringView key, std::uint64_t from) {
  // FNV-1a over the UTF-16 units: a child's hash goes on from its parent's.
  std::uint64_t hash = from;
  for (const QChar c : key) {
    hash = (hash ^ c.unicode()) * 1099511628211ULL;
  }
  return hash;
}

// Must give exactly what HashOf gives for the decoded name, or a node added by bytes could not be
// found by its key's text.
std::uint64_t QtTreeNodeCollection::HashOfName(QByteArrayView name, std::uint64_t from) {
  // An ASCII name's bytes are its UTF-16 units; any other is hashed as its text.
  std::uint64_t hash = from;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Starts over from `from`, not from the running hash: the decoded text holds the ASCII
      // characters already passed, which would otherwise count twice.
      return HashOf(FileName::FromBytes(name.data(), name.size()), from);
    }
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  return hash;
}

std::uint32_t QtTreeNodeCollection::NewRecord(std::uint32_t parent) {
  // The largest id given out is kNone - 2, so no real node can be taken for kNone.
  if (records_.size() >= kNone - 1) {
    throw std::length_error("too many tree nodes");
  }
  Record& record = records_.emplace_back();
  record.parent = parent;
  return static_cast<std::uint32_t>(records_.size() - 1);
}

// Does not check `row`: callers keep it below ChildrenOf(parent). For a single child the row is
// not looked at, as it can only be 0.
std::uint32_t QtTreeNodeCollection::ChildAt(std::uint32_t parent, std::size_t row) const {
  if (parent == kNone) {
    return top_[row];
  }
  const Record& record = records_[parent];
  return record.single ? record.children : lists_[record.children][row];
}

std::size_t QtTreeNodeCollection::ChildrenOf(std::uint32_t parent) const {
  if (parent == kNone) {
    return top_.size();
  }
  const Record& record = records_[parent];
  if (record.children == kNone) {
    return 0;
  }
  return record.single ? 1 : lists_[record.children].size();
}

// Links the record on one side only: its `parent` was set by NewRecord. The row is the child count
// before the append, so it must be read first. For a node already in the model, the caller wraps
// this in the insertion signals.
void QtTreeNodeCollection::AppendChild(std::uint32_t parent, std::uint32_t id) {
  records_[id].row = static_cast<std::uint32_t>(ChildrenOf(parent));
  if (parent == kNone) {
    top_.push_back(id);
    return;
  }
  Record& record = records_[parent];
  if (record.children == kNone) {
    record.children = id;
    record.single = true;
    return;
  }
  // A second child turns the single form into a list: with child 7 present and 9 added, lists_
  // gains {7}, `children` becomes that list's place, and the push below makes it {7, 9}.
  if (record.single) {
    const std::uint32_t only = record.children;
    lists_.emplace_back(std::vector<std::uint32_t>{only});
    record.children = static_cast<std::uint32_t>(lists_.size() - 1);
    record.single = false;
  }
  lists_[record.children].push_back(id);
}

void QtTreeNodeCollection::ReserveChildren(std::uint32_t parent, std::size_t more) {
  if (parent == kNone) {
    top_.reserve(top_.size() + more);
    return;
  }
  const std::size_t now = ChildrenOf(parent);
  // None or one child in total fits in the record itself, so no list is made for it.
  if (now + more < 2) {
    return;
  }
  Record& record = records_[parent];
  // The list may start empty here. ChildrenOf then still gives 0, and AppendChild finds `children`
  // set and `single` false, so it pushes into the list.
  if (record.children == kNone || record.single) {
    std::vector<std::uint32_t> list;
    if (record.single) {
      list.push_back(record.children);
    }
    lists_.push_back(std::move(list));
    record.children = static_cast<std::uint32_t>(lists_.size() - 1);
    record.single = false;
  }
  lists_[record.children].reserve(now + more);
}

// Unlinks the child without touching its record. A list that shrinks to one or no child stays a
// list.
void QtTreeNodeCollection::RemoveChildAt(std::uint32_t parent, std::size_t row) {
  std::vector<std::uint32_t>* list = nullptr;
  if (parent == kNone) {
    list = &top_;
  } else {
    Record& record = records_[parent];
    if (record.single) {
      record.children = kNone;
      record.single = false;
      return;
    }
    list = &lists_[record.children];
  }
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(row));
  // Later siblings move up by one, and `row` must follow, as IndexOfId and NextSibling rely on it.
  for (std::size_t i = row; i < list->size(); ++i) {
    records_[(*list)[i]].row = static_cast<std::uint32_t>(i);
  }
}

// kNone gives the invalid index, which Qt takes as the parent of the top rows. The id travels as
// the internal id, from which the model functions find the record again.
QModelIndex QtTreeNodeCollection::IndexOfId(std::uint32_t id) const {
  return id == kNone ? QModelIndex() : createIndex(static_cast<int>(records_[id].row), 0, static_cast<quintptr>(id));
}

TreeNode& QtTreeNodeCollection::Add(const QString& relative, TreeRelationship relationship, const QString& key,
                                    const QString& text) {
  // The parent and the key are checked before anything changes, so a wrong parent or a used key
  // leaves the tree as it was.
  const std::uint32_t parent = ParentFor(relative, relationship);
  const std::uint64_t hash = key.isEmpty() ? 0 : HashOf(key);
  if (!key.isEmpty() && keys_.Find(key, hash) != kNone) {
    throw KeyError::DuplicateKey(key);
  }
  // Room is made first, so that the push_back below cannot fail for memory once the key is in the
  // index.
  order_.reserve(order_.size() + 1);
  const std::uint32_t id = NewRecord(parent);
  Record& record = records_[id];
  record.order = static_cast<std::uint32_t>(order_.size());
  // A placeholder without a key needs no Extra, as its kind alone tells its text. One with a key
  // is kept as a given node.
  if (key.isEmpty() && text == TreeNode::kPlaceholder) {
    record.kind = Kind::Placeholder;
  } else {
    record.kind = Kind::Given;
    Extra& extra = ExtraOf(id);
    extra.key = key;
    extra.text = text;
    extra.hasText = true;
  }
  if (!key.isEmpty()) {
    records_[id].hash = hash;
    keys_.Insert(id, key);
  }
  order_.push_back(id);
  const int row = static_cast<int>(ChildrenOf(parent));
  // The model must announce the row before ChildrenOf counts it, so AppendChild stands between the
  // two signals.
  beginInsertRows(IndexOfId(parent), row, row);
  AppendChild(parent, id);
  endInsertRows();
  return Handle(id);
}

QtTreeNodeCollection::Adding QtTreeNodeCollection::BeginAdding(const QString& relative, std::size_t count,
                                                                std::size_t nameBytes) {
  Adding adding;
  // Always the child relationship, so the parent is a real node or ParentFor throws; reading its
  // record and key below relies on that.
  adding.parent = ParentFor(relative, TreeRelationship::Child);
  adding.parentHash = records_[adding.parent].hash;
  adding.parentKey = Key(adding.parent);
  keys_.Reserve(count);
  // Twice the count, as each node may bring a placeholder that takes a place in the order too.
  order_.reserve(order_.size() + count * 2);
  records_.reserve(records_.size() + count);
  names_.reserve(names_.size() + nameBytes);
  adding.added.reserve(count);
  return adding;
}

// The records come first, out of the model's sight; then one insertion for all the nodes,
// also when a node fails, so that those before it are in the model as in the index.
void QtTreeNodeCollection::EndAdding(Adding& adding) {
  if (adding.added.empty()) {
    return;
  }
  const std::uint32_t parent = adding.parent;
  const auto first = static_cast<int>(ChildrenOf(parent));
  // Both ends are inclusive: with one child present and three added, the new rows are 1 to 3.
  // Placeholders are not in `added`, so they are not counted here.
  beginInsertRows(IndexOfId(parent), first, first + static_cast<int>(adding.added.size()) - 1);
  ReserveChildren(parent, adding.added.size());
  for (const std::uint32_t id : adding.added) {
    AppendChild(parent, id);
  }
  endInsertRows();
}

// Makes the record first and checks the key while entering it in the index, so the key's text is
// needed only where another node has to be compared. The caller ensures that the name fits the
// 16-bit length.
std::uint32_t QtTreeNodeCollection::AddFolderRecord(Adding& adding, QByteArrayView name, std::uint64_t hash,
                                                    unsigned __int128 bytes, const std::function<QString()>& nameText) {
  const std::uint32_t id = NewRecord(adding.parent);
  Record& record = records_[id];
  record.kind = Kind::Folder;
  record.hash = hash;
  record.nameAt = static_cast<std::uint32_t>(names_.size());
  record.nameLength = static_cast<std::uint16_t>(name.size());
  names_.insert(names_.end(), name.begin(), name.end());
  record.bytesLow = static_cast<std::uint64_t>(bytes);
  record.bytesHigh = static_cast<std::uint64_t>(bytes >> 64);
  record.sized = true;
  // A result other than kNone is the node that already has this key; the new one was then not
  // entered.
  const std::uint32_t there = keys_.InsertWith(
      id, hash, [&](std::uint32_t other) { return Key(other) == FolderKey::Child(adding.parentKey, nameText()); });
  if (there != kNone) {
    // Undoes the name and the record, both of which are last in their vectors. The name goes
    // first, because its start is read from the record.
    names_.resize(records_[id].nameAt);
    records_.pop_back();
    throw KeyError::DuplicateKey(FolderKey::Child(adding.parentKey, nameText()));
  }
  return id;
}

std::uint32_t QtTreeNodeCollection::AddGivenRecord(Adding& adding, NewTreeNode& node) {
  // A node with a name but no key comes here when its name is too long for a folder record. Its
  // key, text and Tag are made now and stored, where a folder node makes them when asked.
  if (node.key.isEmpty() && !node.name.isEmpty()) {
    node.key = FolderKey::Child(adding.parentKey, node.name);
    node.text = DisplayText::NodeText(node.name, static_cast<double>(node.bytes));
    node.tag = DisplayText::Whole(node.bytes);
  }
  const std::uint64_t hash = node.key.isEmpty() ? 0 : HashOf(node.key);
  if (!node.key.isEmpty() && keys_.Find(node.key, hash) != kNone) {
    throw KeyError::DuplicateKey(node.key);
  }
  // Made only after the duplicate check, so a used key leaves no record behind. The kind stays
  // Given, the default.
  const std::uint32_t id = NewRecord(adding.parent);
  records_[id].hash = hash;
  Extra& extra = ExtraOf(id);
  extra.key = std::move(node.key);
  extra.text = std::move(node.text);
  extra.hasText = true;
  // SetTag stores a whole number in the record and other text in the Extra. `extra` stays valid
  // meanwhile, as an unordered_map does not move its entries.
  SetTag(id, node.tag);
  // A node with neither key nor name stays out of the index and has hash 0, by which Remove knows
  // not to erase it there.
  if (!extra.key.isEmpty()) {
    keys_.Insert(id, extra.key);
  }
  return id;
}

void QtTreeNodeCollection::Placed(Adding& adding, std::uint32_t id, bool filler) {
  // The placeholder follows its node directly: with ten nodes in order_, the node gets 10 and its
  // placeholder 11, and Count grows by two.
  records_[id].order = static_cast<std::uint32_t>(order_.size());
  order_.push_back(id);
  adding.added.push_back(id);
  if (filler) {
    // Under its node before that enters the model: no model signal of its own.
    const std::uint32_t placeholder = NewRecord(id);
    records_[placeholder].kind = Kind::Placeholder;
    records_[placeholder].order = static_cast<std::uint32_t>(order_.size());
    order_.push_back(placeholder);
    AppendChild(id, placeholder);
  }
}

void QtTreeNodeCollection::AddChildren(const QString& relative, std::vector<NewTreeNode> nodes) {
  Adding adding = BeginAdding(relative, nodes.size(), 0);
  // Each folder node's name bytes and key hash first, on several threads for many nodes:
  // nothing here writes what another node reads.
  std::vector<QByteArray> names(nodes.size());
  std::vector<std::uint64_t> hashes(nodes.size());
  const std::uint64_t parentHash = adding.parentHash;
  // Each thread writes only its own places in `names` and `hashes`. The records, the index and the
  // order are shared, so they are filled in the plain loop after this.
  ParallelSlices(nodes.size(), ParallelThreads(nodes.size()), [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (nodes[i].key.isEmpty() && !nodes[i].name.isEmpty()) {
        names[i] = FileName::ToBytes(nodes[i].name);
        hashes[i] = HashOf(u"/", HashOf(nodes[i].name, parentHash));
      }
    }
  });
  try {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      NewTreeNode& each = nodes[i];
      const QByteArray name = std::move(names[i]);
      const bool byName = each.key.isEmpty() && !each.name.isEmpty();
      // nameLength has 16 bits, so a name of more than 65535 bytes takes the given form.
      const std::uint32_t id = byName && name.size() <= UINT16_MAX
                                   ? AddFolderRecord(adding, name, hashes[i], each.bytes, [&] { return each.name; })
                                   : AddGivenRecord(adding, each);
      Placed(adding, id, each.filler);
    }
  } catch (...) {
    // The nodes before the failing one already have records, keys and places in the order, so they
    // must be linked before the error goes on.
    EndAdding(adding);
    throw;
  }
  EndAdding(adding);
}

// Like AddChildren, but the names come as bytes, so an ASCII name is hashed and stored without
// making a QString.
void QtTreeNodeCollection::AddFolders(const QString& relative, std::vector<NewFolderNode> nodes) {
  std::size_t length = 0;
  for (const NewFolderNode& node : nodes) {
    length += static_cast<std::size_t>(node.name.size());
  }
  Adding adding = BeginAdding(relative, nodes.size(), length);
  try {
    for (const NewFolderNode& each : nodes) {
      const auto nameText = [&] { return FileName::FromBytes(each.name.data(), each.name.size()); };
      std::uint32_t id = kNone;
      if (!each.name.isEmpty() && each.name.size() <= UINT16_MAX) {
        const std::uint64_t hash = HashOf(u"/", HashOfName(each.name, adding.parentHash));
        id = AddFolderRecord(adding, each.name, hash, each.Bytes(), nameText);
      } else {
        NewTreeNode given;
        given.name = nameText();
        given.bytes = each.Bytes();
        id = AddGivenRecord(adding, given);
      }
      Placed(adding, id, each.filler);
    }
  } catch (...) {
    EndAdding(adding);
    throw;
  }
  EndAdding(adding);
}

// Positions count from 1 in adding order, not in tree order: Item(1) is order_[0]. They shift when
// an earlier node is removed.
TreeNode& QtTreeNodeCollection::Item(int index) {
  if (index < 1 || index > Count()) {
    throw KeyError::MissingPosition(index);
  }
  return Handle(order_[static_cast<std::size_t>(index - 1)]);
}

TreeNode& QtTreeNodeCollection::Item(const QString& key) {
  // Nodes without a key are not in the index, so an empty key is never looked up and counts as
  // missing.
  const std::uint32_t id = key.isEmpty() ? kNone : keys_.Find(key, HashOf(key));
  if (id == kNone) {
    throw KeyError::MissingKey(key);
  }
  return Handle(id);
}

// Removes the node with everything below it. TreeNode references to any of these nodes end here.
void QtTreeNodeCollection::Remove(int index) {
  if (index < 1 || index > Count()) {
    throw KeyError::MissingPosition(index);
  }
  const std::uint32_t id = order_[static_cast<std::size_t>(index - 1)];
  const std::uint32_t parent = records_[id].parent;
  const int row = static_cast<int>(records_[id].row);
  // The remembered parent may be in the subtree that goes; kept, it would let a later Add hang a
  // node under a removed one.
  ForgetParent();
  beginRemoveRows(IndexOfId(parent), row, row);
  // An explicit stack: folder trees can be deeper than the call stack should go.
  std::vector<std::uint32_t> pending{id};
  while (!pending.empty()) {
    const std::uint32_t each = pending.back();
    pending.pop_back();
    // The children must be read before this node's list is released below.
    for (std::size_t i = 0, n = ChildrenOf(each); i < n; ++i) {
      pending.push_back(ChildAt(each, i));
    }
    Record& record = records_[each];
    if (record.hash != 0) {
      keys_.Erase(each);
    }
    if (!record.single && record.children != kNone) {
      // The emptied list keeps its slot in lists_, because other records refer to their lists by
      // place.
      std::vector<std::uint32_t>().swap(lists_[record.children]);
    }
    record.removed = true;
    handles_.erase(each);
    extras_.erase(each);
  }
  RemoveChildAt(parent, static_cast<std::size_t>(row));
  // One pass drops the whole subtree from the order by the flags set above, then the rest is
  // renumbered. With A, its child p, then B in the order, removing A leaves B, whose position goes
  // from 3 to 1.
  std::erase_if(order_, [this](std::uint32_t each) { return records_[each].removed; });
  for (std::size_t i = 0; i < order_.size(); ++i) {
    records_[order_[i]].order = static_cast<std::uint32_t>(i);
  }
  endRemoveRows();
}

void QtTreeNodeCollection::ForEachChild(TreeNode& parent, const std::function<void(const TreeChild&)>& visit) {
  const auto* node = dynamic_cast<const QtTreeNode*>(&parent);
  // A node of another collection has ids that mean nothing here, so the general way serves it.
  if (node == nullptr || &node->Nodes() != this) {
    TreeNodeCollection::ForEachChild(parent, visit);
    return;
  }
  const std::uint32_t id = node->Id();
  // Taken once for the whole walk, so `visit` must not add or remove children of this parent.
  const std::size_t count = ChildrenOf(id);
  const QString parentKey = Key(id);
  // Reads shared state and writes only `each`, which lets several threads run it at once. A
  // placeholder without an Extra gets no key or name.
  const auto describe = [&](std::uint32_t child, TreeChild& each) {
    const Record& record = records_[child];
    const Extra* extra = record.extra ? FindExtra(child) : nullptr;
    if (record.kind == Kind::Folder) {
      each.name = Name(child);
      each.key = FolderKey::Child(parentKey, each.name);
    } else if (extra != nullptr) {
      each.key = extra->key;
      each.name = FolderKey::Name(each.key).toString();
    }
    each.bytes = BytesOf(child);
    // The Tag's text is given only where there is no number, so a caller looks at `bytes` first.
    if (!each.bytes && extra != nullptr) {
      each.tag = extra->tag;
    }
    if (extra != nullptr) {
      each.note = extra->note;
    }
    each.placeholder = record.kind == Kind::Placeholder ||
                       (extra != nullptr && extra->hasText && extra->text == TreeNode::kPlaceholder);
  };
  const int threads = ParallelThreads(count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      TreeChild each;
      describe(ChildAt(id, i), each);
      visit(each);
    }
    return;
  }
  // A wide folder's keys and names are made on several threads (each reads the records
  // only), then handed over in order; a block at a time, so that what waits to be visited
  // stays small however wide the folder.
  constexpr std::size_t kBlock = 16384;
  std::vector<TreeChild> children(std::min(count, kBlock));
  // For 40000 children the blocks are 16384, 16384 and 7232.
  for (std::size_t first = 0; first < count; first += kBlock) {
    const std::size_t size = std::min(kBlock, count - first);
    ParallelSlices(size, threads, [&](std::size_t, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        // The slots are used again for each block, and describe sets only some fields, so what an
        // earlier child left must go first.
        children[i] = TreeChild{};
        describe(ChildAt(id, first + i), children[i]);
      }
    });
    // `visit` runs on the calling thread, in row order. Its argument lives in a reused slot, so a
    // visitor that keeps it must copy it.
    for (std::size_t i = 0; i < size; ++i) {
      visit(children[i]);
    }
  }
}

// Gives kNone only for relationship None. With the child relationship, an empty or unknown
// `relative` throws, so a caller asking for a parent gets a real id.
std::uint32_t QtTreeNodeCollection::ParentFor(const QString& relative, TreeRelationship relationship) {
  if (relationship == TreeRelationship::None) {
    if (!relative.isEmpty()) {
      throw std::invalid_argument("a relative node needs the child relationship");
    }
    return kNone;
  }
  // A folder's children come one after another under the same parent, usually in the very
  // same string: the same characters in memory need no hash lookup.
  if (lastParent_ != kNone && relative.size() == lastRelative_.size() &&
      (relative.constData() == lastRelative_.constData() || relative == lastRelative_)) {
    return lastParent_;
  }
  const std::uint32_t parent = relative.isEmpty() ? kNone : keys_.Find(relative, HashOf(relative));
  if (parent == kNone) {
    throw KeyError::MissingKey(relative);
  }
  // Remembered only after a successful lookup, so the shortcut above never repeats a miss.
  lastRelative_ = relative;
  lastParent_ = parent;
  return parent;
}

void QtTreeNodeCollection::ForgetParent() {
  lastRelative_.clear();
  lastParent_ = kNone;
}
