#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FolderStore.h"


// The scan's per-folder records, keyed by folder key (exact comparison). A record reads as
// text: the has-subfolders digit ("1" or "0") followed by the folder's total in bytes in
// decimal ("00", "14096", "0123"). Each folder is stored once, as its parent's number and
// its own name bytes, so memory grows with the number of folders and not with the length
// of their keys (a chain 10,000 deep costs no more than 10,000 siblings); the key is built
// again on lookup.
class FolderInfo {
 public:
  static constexpr std::uint32_t kNoParent = UINT32_MAX;
  enum Flag : std::uint8_t {
    kHasSubFolders = 1,
    kIncomplete = 2,  // this folder, or one below it, could not be read in full
    kNotEntered = 4,  // not listed: it could not be opened, lies on a pseudo file system or loops
    kOtherFileSystem = 8,  // another file system is mounted on it: counted as 0 bytes, not entered
    kUnread = 16,     // this folder itself could not be opened or listed in full
  };

  // Why a folder is marked: the error that kept it from being read, how many folders at or
  // below it could not be read, and the file system mounted on it when that is another.
  struct Marks {
    int error = 0;               // errno of the failed open or listing; 0 when it was read
    std::uint32_t unread = 0;    // folders at or below it that could not be read
    bool otherFileSystem = false;
    QString type;                // of the other file system ("tmpfs")
    QString source;              // of the other file system ("/dev/vdb1")
  };

  // Stores folder `id` (ids are small and dense, given out by the scan) with its parent's id
  // (kNoParent for the scan's root, whose `name` is then its whole key) and the bytes of its
  // name. False, changing nothing, when the id is already stored.
  bool Put(std::uint32_t id, std::uint32_t parent, QByteArrayView name, ByteTotal total, std::uint8_t flags,
           std::uint32_t unread = 0, std::uint32_t subfolders = 0);
  // The error that kept stored folder `id` from being read.
  void SetError(std::uint32_t id, int error) { errors_[id] = error; }
  // The other file system mounted on stored folder `id`.
  void SetOtherFileSystem(std::uint32_t id, const QString& type, const QString& source) {
    others_[id] = {type, source};
  }
  // The marks of `key`; all clear for a folder without a record.
  Marks MarksOf(const QString& key) const;
  // Takes over the records of a finished scan. A key already present keeps its first record;
  // a scan whose root's parent folder is stored here hangs below it.
  void Merge(FolderInfo&& scan);

  int Count() const { return count_; }
  bool Contains(const QString& key) const { return Lookup(key) != kNoParent; }
  // The record text of `key`, or nothing when the scan did not record that folder.
  std::optional<QString> Record(const QString& key) const;
  struct Values {
    bool hasSubFolders;
    ByteTotal total;
    bool incomplete;  // it or a folder below it could not be read in full
    bool entered;     // false: the scan counted it as empty without listing it
    bool unread = false;           // it itself could not be opened or listed in full
    bool otherFileSystem = false;  // another file system is mounted on it
    std::uint32_t subfolders = 0;  // how many subfolders its listing held at the scan
  };
  // The record of `key` as values, or nothing.
  std::optional<Values> Find(const QString& key) const;
  // The id of `key`'s record, or kNoParent: for looking up many children of one folder.
  std::uint32_t Id(const QString& key) const { return Lookup(key); }
  // The record of the folder named `name` (its bytes) directly below the folder `parent`
  // (an Id), or nothing; `key` is that folder's key, for a record kept under its whole key.
  // The same answer as Find(key), hashing only the name.
  std::optional<Values> FindChild(std::uint32_t parent, QByteArrayView name, const QString& key) const;
  // The id of the stored folder named `name` directly below folder `parent`, or kNoParent;
  // and its record. While OneTree holds, the same answers as FindChild.
  std::uint32_t ChildId(std::uint32_t parent, QByteArrayView name) const { return Child(parent, name); }
  Values ValuesAt(std::uint32_t id) const { return ValuesOf(id); }
  // True while the records are one scan's tree (no folder scanned on its own kept beside it
  // under its whole key): then a folder's stored children are all the records below it.
  bool OneTree() const { return roots_.size() <= 1; }
  // 1-based position in the order the records were stored, or 0 when missing.
  int Position(const QString& key) const;
  // Every key (as bytes) with its record text, sorted by key.
  std::vector<std::pair<QByteArray, QString>> Records() const;

  // What the hard-link rule needs: parents, key order and adding bytes up to the root.
  std::uint32_t Parent(std::uint32_t id) const { return folders_[id].parent; }
  bool KeyLess(std::uint32_t a, std::uint32_t b) const;
  void AddUp(std::uint32_t id, ByteTotal bytes);
  // A file with several hard links (by device and inode) that folder `id` holds a link to but
  // that the scan counted in another folder.
  void CountedElsewhere(std::uint32_t id, std::uint64_t device, std::uint64_t inode) {
    elsewhere_[id].emplace_back(device, inode);
  }
  // Those of the folder of `key`, sorted; none for a folder without a record.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> LinksCountedElsewhere(const QString& key) const;
  // Takes `bytes` off the totals of `id` and every folder above it.
  void SubtractUp(std::uint32_t id, ByteTotal bytes);
  ByteTotal Total(std::uint32_t id) const { return folders_.Total(id); }
  // The stored folders directly below folder `id` (a walk over every record: for the rare
  // folder whose subfolders went away after the scan).
  std::vector<std::uint32_t> ChildrenOf(std::uint32_t id) const;
  // The name bytes of stored folder `id` (the whole key for a scan's root).
  QByteArrayView NameOf(std::uint32_t id) const { return Name(id); }
  bool HasSubFolders(std::uint32_t id) const { return (folders_[id].flags & kHasSubFolders) != 0; }

  static QString Decimal(ByteTotal value);
  // The one conversion of a total to the program's size type.
  static double ToDouble(ByteTotal value) { return static_cast<double>(value); }

 private:
  using Folder = FolderStore::Folder;

  QByteArrayView Name(std::uint32_t id) const;
  Values ValuesOf(std::uint32_t id) const;
  QByteArray Key(std::uint32_t id) const;
  std::uint32_t Lookup(const QString& key) const;
  std::uint32_t Child(std::uint32_t parent, QByteArrayView name) const;
  void Index(std::uint32_t id);
  void Place(std::uint32_t id);
  static std::size_t Hash(std::uint32_t parent, QByteArrayView name);

  FolderStore folders_;
  std::unordered_map<std::uint32_t, std::uint32_t> unread_;  // few: folders with unread ones at or below
  std::unordered_map<std::uint32_t, int> errors_;  // few: only folders that could not be read
  std::unordered_map<std::uint32_t, std::pair<QString, QString>> others_;
  // Few: only folders holding links to files counted elsewhere.
  std::unordered_map<std::uint32_t, std::vector<std::pair<std::uint64_t, std::uint64_t>>> elsewhere_;
  std::vector<std::uint32_t> roots_;
  std::vector<std::uint32_t> table_;  // open addressing over (parent, name): id + 1, 0 for free
  std::size_t indexed_ = 0;
  int count_ = 0;
};
