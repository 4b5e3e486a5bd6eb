/*
 * Keeps three records of the same nodes in step: the widget's item tree, which owns them, order_,
 * which gives their positions, and keys_, which finds those that have a key. Adding resolves the
 * parent, enters the node in the index and in order_, links it to its previous sibling and hands
 * it to the widget. Remove undoes this for a whole subtree. The last parent found is cached, and
 * the cache must be dropped before nodes are deleted, as Clear and Remove do.
 */
#include "QtTreeNodeCollection.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "KeyError.h"

void QtTreeNodeCollection::Clear() {
  ForgetParent();
  tree_.clear();
  order_.clear();
  keys_.Clear();
}

TreeNode& QtTreeNodeCollection::Add(const QString& relative, TreeRelationship relationship,
                                    const QString& key, const QString& text) {
  QtTreeNode* parent = ParentFor(relative, relationship);
  std::unique_ptr<QtTreeNode> node(new QtTreeNode(key, text));
  // Nodes with an empty key stay out of the index, so there can be many of them. A taken key
  // throws before order_ or the widget is touched.
  if (!key.isEmpty() && keys_.Insert(*node) != nullptr) {
    throw KeyError::DuplicateKey(key);
  }
  try {
    order_.push_back(node.get());
  } catch (...) {
    // The unique_ptr deletes the node on the way out, so the index must not go on pointing at it.
    keys_.Erase(key);
    throw;
  }
  node->index_ = static_cast<int>(order_.size()) - 1;
  Link(parent, *node);
  return *node.release();
}

void QtTreeNodeCollection::AddChildren(const QString& relative, std::vector<NewTreeNode> nodes) {
  QtTreeNode* parent = ParentFor(relative, TreeRelationship::Child);
  keys_.Reserve(nodes.size());
  // Each node may bring a filler: ten nodes can need twenty places.
  order_.reserve(order_.size() + nodes.size() * 2);
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(nodes.size()));
  // Read once: the new nodes reach the widget only in enter(), so the loop itself carries the
  // previous sibling along.
  QtTreeNode* previous = LastChildOf(parent);
  // Enters the widget in one insertion: one signal to the views for all the nodes. Also
  // when a node fails, so that those before it are in the widget as in the index.
  const auto enter = [&] {
    if (items.isEmpty()) {
      return;
    }
    if (parent != nullptr) {
      parent->addChildren(items);
    } else {
      tree_.addTopLevelItems(items);
    }
  };
  try {
    for (NewTreeNode& each : nodes) {
      std::unique_ptr<QtTreeNode> node(new QtTreeNode(std::move(each.key), std::move(each.text), std::move(each.tag)));
      std::unique_ptr<QtTreeNode> filler;
      if (each.filler) {
        filler.reset(new QtTreeNode(QString(), TreeNode::kPlaceholder));
      }
      if (!node->key_.isEmpty() && keys_.Insert(*node) != nullptr) {
        throw KeyError::DuplicateKey(node->key_);
      }
      node->index_ = static_cast<int>(order_.size());
      order_.push_back(node.get());
      node->previous_ = previous;
      if (previous != nullptr) {
        previous->next_ = node.get();
      }
      previous = node.get();
      if (filler) {
        // Under its node before that enters the widget: no model signal of its own.
        filler->index_ = static_cast<int>(order_.size());
        // A filler takes a position of its own: with its node at index 4 it gets 5, and the next
        // node 6.
        order_.push_back(filler.get());
        node->addChild(filler.release());
      }
      items.append(node.release());
    }
  } catch (...) {
    enter();
    throw;
  }
  enter();
}

TreeNode& QtTreeNodeCollection::Item(int index) {
  if (index < 1 || index > Count()) {
    throw KeyError::MissingPosition(index);
  }
  return *order_[static_cast<std::size_t>(index - 1)];
}

TreeNode& QtTreeNodeCollection::Item(const QString& key) {
  QtTreeNode* node = keys_.Find(key);
  if (node == nullptr) {
    throw KeyError::MissingKey(key);
  }
  return *node;
}

void QtTreeNodeCollection::Remove(int index) {
  // Item throws for a position out of range, before anything has changed.
  auto* node = static_cast<QtTreeNode*>(&Item(index));
  ForgetParent();
  MarkSubtree(*node);
  // One pass drops the whole subtree, whose nodes may lie scattered in order_, and keeps the rest
  // in order. The nodes are still alive here, so their keys can be read.
  std::erase_if(order_, [this](QtTreeNode* each) {
    if (each->removing_ && !each->key_.isEmpty()) {
      keys_.Erase(each->key_);
    }
    return each->removing_;
  });
  // Removing indexes 1 and 2 of five moves the former 3 and 4 down to 1 and 2.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    order_[i]->index_ = static_cast<int>(i);
  }
  if (node->previous_ != nullptr) {
    node->previous_->next_ = node->next_;
  }
  if (node->next_ != nullptr) {
    node->next_->previous_ = node->previous_;
  }
  // The item leaves its parent and deletes its children as it goes.
  delete node;
}

QtTreeNode* QtTreeNodeCollection::ParentFor(const QString& relative, TreeRelationship relationship) {
  if (relationship == TreeRelationship::None) {
    if (!relative.isEmpty()) {
      throw std::invalid_argument("a relative node needs the child relationship");
    }
    return nullptr;
  }
  // A folder's children come one after another under the same parent, usually in the very
  // same string: the same characters in memory need no hash lookup.
  if (lastParent_ != nullptr && relative.size() == lastRelative_.size() &&
      (relative.constData() == lastRelative_.constData() || relative == lastRelative_)) {
    return lastParent_;
  }
  QtTreeNode* parent = keys_.Find(relative);
  if (parent == nullptr) {
    throw KeyError::MissingKey(relative);
  }
  // The copy shares the caller's characters, which lets the next call match by address. It is
  // stored only after a successful lookup, so the pair stays consistent.
  lastRelative_ = relative;
  lastParent_ = parent;
  return parent;
}

void QtTreeNodeCollection::Link(QtTreeNode* parent, QtTreeNode& node) {
  // Must be read before the node is added, or the node would find itself as the last child.
  node.previous_ = LastChildOf(parent);
  if (node.previous_ != nullptr) {
    node.previous_->next_ = &node;
  }
  if (parent != nullptr) {
    parent->addChild(&node);
  } else {
    tree_.addTopLevelItem(&node);
  }
}

QtTreeNode* QtTreeNodeCollection::LastChildOf(QtTreeNode* parent) const {
  if (parent != nullptr) {
    const int count = parent->childCount();
    return count > 0 ? QtTreeNode::From(parent->child(count - 1)) : nullptr;
  }
  const int count = tree_.topLevelItemCount();
  return count > 0 ? QtTreeNode::From(tree_.topLevelItem(count - 1)) : nullptr;
}

void QtTreeNodeCollection::MarkSubtree(QtTreeNode& node) {
  // An explicit stack: folder trees can be deeper than the call stack should go.
  std::vector<QTreeWidgetItem*> pending{&node};
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    // An item of another kind gets no mark, but its children are still visited.
    if (QtTreeNode* each = QtTreeNode::From(item)) {
      each->removing_ = true;
    }
    for (int i = 0; i < item->childCount(); ++i) {
      pending.push_back(item->child(i));
    }
  }
}

void QtTreeNodeCollection::ForgetParent() {
  lastRelative_.clear();
  lastParent_ = nullptr;
}
