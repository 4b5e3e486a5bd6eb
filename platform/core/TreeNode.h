#pragma once

#include <QString>

#include <optional>

// What a folder node shows beside its text, and explains in its tooltip and accessible
// description: a folder that could not be read, a folder below which some could not be read
// (a lighter mark), or the folder of another file system (counted as 0 bytes).
enum class FolderMark { None, Unread, Incomplete, OtherFileSystem };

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
  // The whole number the Tag holds, where the node keeps it as one (its Tag is then that
  // number in decimal); nothing for a node that keeps its Tag as other text.
  virtual std::optional<unsigned __int128> Bytes() const { return std::nullopt; }
  // Replaces the text given at Add (a folder's size measured again).
  virtual void SetText(const QString& text) = 0;
  // The 1-based index that TreeNodeCollection::Remove and Item take.
  virtual int Index() const = 0;
  // The node's mark and the text that explains it (its tooltip and accessible description).
  virtual void SetMark(FolderMark mark, const QString& note) {
    (void)mark;
    (void)note;
  }
  virtual FolderMark Mark() const { return FolderMark::None; }
  virtual QString Note() const { return {}; }
  // What a screen reader reads after the node's text: its marks (unread, incomplete,
  // another file system) in words; empty for none. Trees that read nothing aloud ignore it.
  virtual void SetDescription(const QString& text) { (void)text; }
};
