#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

// The scan's per-folder records, keyed by folder key (exact comparison). A record reads as
// text: the has-subfolders digit ("1" or "0") followed by the folder's total in bytes in
// decimal ("00", "14096", "0123"). Keys are held as their file-name bytes and records as
// numbers, so that a hundred thousand folders cost a few megabytes.
class FolderInfo {
 public:
  // Stores the record of `key`; false, changing nothing, when the key is already there.
  bool Add(const QString& key, bool hasSubFolders, std::uint64_t total);
  // The same with the key given as its file-name bytes (kept as given, without a copy).
  bool Add(const QByteArray& path, bool hasSubFolders, std::uint64_t total);
  int Count() const { return static_cast<int>(records_.size()); }
  bool Contains(const QString& key) const;
  // The record text of `key`, or nothing when the scan did not record that folder.
  std::optional<QString> Record(const QString& key) const;
  struct Values {
    bool hasSubFolders;
    std::uint64_t total;
  };
  // The record of `key` as values, or nothing.
  std::optional<Values> Find(const QString& key) const;
  // 1-based position in the order the records were stored, or 0 when missing.
  int Position(const QString& key) const;

 private:
  struct Entry {
    std::uint64_t total;
    std::uint32_t position;
    bool hasSubFolders;
  };
  QHash<QByteArray, Entry> records_;
};
