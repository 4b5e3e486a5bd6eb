#pragma once

#include <QString>

// One node of a folder tree widget. Pointers stay valid until the node is removed or the
// tree is cleared.
class TreeNode {
 public:
  // The text of the keyless placeholder child that makes a folder node expandable before
  // its children are added. Compared exactly: a folder node's text always holds " [".
  static constexpr QLatin1String kPlaceholder{"FILLER"};

  virtual ~TreeNode() = default;

  // Number of direct children.
  virtual int Children() const = 0;
  // The first child, or nullptr.
  virtual TreeNode* Child() const = 0;
  // The next sibling, or nullptr after the last.
  virtual TreeNode* Next() const = 0;
  // Text and key as given at Add; the key is empty for a node added without one.
  virtual QString Text() const = 0;
  virtual QString Key() const = 0;
  // Free text the system keeps on the node (folder sizes as whole-number decimal text).
  virtual QString Tag() const = 0;
  virtual void SetTag(const QString& tag) = 0;
  // The 1-based index that TreeNodeCollection::Remove and Item take.
  virtual int Index() const = 0;
  // What a screen reader reads after the node's text: its marks (unread, incomplete,
  // another file system) in words; empty for none. Trees that read nothing aloud ignore it.
  virtual void SetDescription(const QString& text) { (void)text; }
};
