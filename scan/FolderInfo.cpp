#include "FolderInfo.h"

#include "FileName.h"

bool FolderInfo::Add(const QString& key, bool hasSubFolders, std::uint64_t total) {
  return Add(FileName::ToBytes(key), hasSubFolders, total);
}

bool FolderInfo::Add(const QByteArray& path, bool hasSubFolders, std::uint64_t total) {
  if (records_.contains(path)) {
    return false;
  }
  records_.insert(path, Entry{total, static_cast<std::uint32_t>(records_.size() + 1), hasSubFolders});
  return true;
}

bool FolderInfo::Contains(const QString& key) const { return records_.contains(FileName::ToBytes(key)); }

std::optional<QString> FolderInfo::Record(const QString& key) const {
  const std::optional<Values> values = Find(key);
  if (!values) {
    return std::nullopt;
  }
  return QLatin1Char(values->hasSubFolders ? '1' : '0') + QString::number(values->total);
}

std::optional<FolderInfo::Values> FolderInfo::Find(const QString& key) const {
  const auto it = records_.constFind(FileName::ToBytes(key));
  if (it == records_.cend()) {
    return std::nullopt;
  }
  return Values{it->hasSubFolders, it->total};
}

int FolderInfo::Position(const QString& key) const {
  const auto it = records_.constFind(FileName::ToBytes(key));
  return it == records_.cend() ? 0 : static_cast<int>(it->position);
}
