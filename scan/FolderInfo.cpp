/*
 * Stores a scanned folder tree as rows addressed by id, each holding its parent's id and its own
 * name, while a root holds its whole key with the closing "/". A key is resolved by Lookup, which
 * picks a root by prefix and then walks down one name at a time through a hash table over parent
 * and name. Put fills the rows, Merge appends another scan with its ids shifted, and the queries
 * turn a key into an id before they read the row. Rarely needed facts sit in side maps under the
 * same ids. A row whose position is 0 is unused, and scans over the rows skip it.
 */
#include "FolderInfo.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "DisplayText.h"
#include "FileName.h"

// Ids may arrive with gaps: putting id 5 first leaves rows 0 to 4 unused until their own Put. An
// id already in use is refused and its row stays as it was. The parent's row is not looked at, so
// it may be put later.
bool FolderInfo::Put(std::uint32_t id, std::uint32_t parent, QByteArrayView name, ByteTotal total,
                     std::uint8_t flags, std::uint32_t unread, std::uint32_t subfolders) {
  folders_.Grow(static_cast<std::size_t>(id) + 1);
  Folder& folder = folders_[id];
  if (folder.position != 0) {
    return false;
  }
  folders_.SetTotal(id, total);
  folders_.SetName(id, name);
  folder.parent = parent;
  // Positions count from 1 in the order of the calls, which leaves 0 free to mean an unused row.
  folder.position = static_cast<std::uint32_t>(++count_);
  folder.flags = flags;
  folder.subfolders = subfolders;
  if (unread != 0) {
    unread_[id] = unread;
  }
  if (parent == kNoParent) {
    roots_.push_back(id);
  } else {
    // Comes last because the table slot is computed from the parent and name stored in the row.
    Index(id);
  }
  return true;
}

// Takes over the rows of `scan`, which must not be used afterwards. Totals are left as they are: a
// root hung below an existing folder adds no bytes to its new ancestors here.
void FolderInfo::Merge(FolderInfo&& scan) {
  if (count_ == 0) {
    *this = std::move(scan);
    return;
  }
  // With an offset of 10 and 8 folders present, the scan's row 3 at position 2 with parent 1
  // becomes row 13 at position 10 with parent 11. The count is raised after this loop, since the
  // shift needs the old one.
  const std::uint32_t offset = folders_.Append(std::move(scan.folders_));
  for (std::size_t id = offset; id < folders_.Size(); ++id) {
    Folder& folder = folders_[static_cast<std::uint32_t>(id)];
    if (folder.position != 0) {
      folder.position += static_cast<std::uint32_t>(count_);
      if (folder.parent != kNoParent) {
        folder.parent += offset;
      }
    }
  }
  count_ += scan.count_;
  for (const auto& [id, unread] : scan.unread_) {
    unread_[id + offset] = unread;
  }
  for (const auto& [id, error] : scan.errors_) {
    errors_[id + offset] = error;
  }
  for (const auto& [id, other] : scan.others_) {
    others_[id + offset] = other;
  }
  for (auto& [id, links] : scan.elsewhere_) {
    elsewhere_[id + offset] = std::move(links);
  }
  // The scan's own table is of no use here, as its slots depend on the unshifted parent ids. Roots
  // stay out of the table; Lookup finds them through roots_.
  for (std::size_t id = offset; id < folders_.Size(); ++id) {
    const Folder& folder = folders_[static_cast<std::uint32_t>(id)];
    if (folder.position != 0 && folder.parent != kNoParent) {
      Index(static_cast<std::uint32_t>(id));
    }
  }
  for (const std::uint32_t scanRoot : scan.roots_) {
    const std::uint32_t root = scanRoot + offset;
    const QByteArray key = Name(root).toByteArray();
    // The search starts before the closing "/": for "/a/b/" the cut is at 2, which gives the
    // parent key "/a/" and the last name "b".
    const qsizetype cut = key.lastIndexOf('/', key.size() - 2);
    const std::uint32_t parent = cut > 0 ? Lookup(FileName::FromBytes(key.left(cut + 1))) : kNoParent;
    const QByteArray last = key.mid(cut + 1, key.size() - cut - 2);
    // A root is hung only where its parent is known and its key is not yet taken. Otherwise it
    // stays a root behind the earlier ones, and as Lookup tries roots in order, the earlier row
    // answers for a key both have.
    if (parent != kNoParent && !last.isEmpty() && Child(parent, last) == kNoParent && !Contains(FileName::FromBytes(key))) {
      // Hangs below its parent by its own name, so that its key is not stored whole.
      folders_[root].parent = parent;
      folders_.SetName(root, last);
      // Parent and name must both be final by now, or the entry would land in a slot where Child
      // does not look for it.
      Index(root);
    } else {
      roots_.push_back(root);
    }
  }
}

std::optional<QString> FolderInfo::Record(const QString& key) const {
  const std::optional<Values> values = Find(key);
  if (!values) {
    return std::nullopt;
  }
  // The flag is a single character with no separator after it, so the total starts at index 1.
  return QLatin1Char(values->hasSubFolders ? '1' : '0') + Decimal(values->total);
}

std::optional<FolderInfo::Values> FolderInfo::Find(const QString& key) const {
  const std::uint32_t id = Lookup(key);
  if (id == kNoParent) {
    return std::nullopt;
  }
  return ValuesOf(id);
}

// With a single root, one table search by parent id and name replaces the walk along the whole
// key; `key` serves just the other path.
std::optional<FolderInfo::Values> FolderInfo::FindChild(std::uint32_t parent, QByteArrayView name,
                                                         const QString& key) const {
  // With a second root (a folder scanned on its own, kept under its whole key) the walk from
  // the roots decides, as Find does.
  if (parent == kNoParent || roots_.size() > 1) {
    return Find(key);
  }
  const std::uint32_t id = Child(parent, name);
  return id != kNoParent ? std::optional<Values>(ValuesOf(id)) : std::nullopt;
}

FolderInfo::Values FolderInfo::ValuesOf(std::uint32_t id) const {
  const Folder& folder = folders_[id];
  // The values are given by position, so their order must follow that of Values. Note that
  // kNotEntered is turned round: the field is true when the flag is not set.
  return Values{(folder.flags & kHasSubFolders) != 0, folders_.Total(id), (folder.flags & kIncomplete) != 0,
                (folder.flags & kNotEntered) == 0, (folder.flags & kUnread) != 0,
                (folder.flags & kOtherFileSystem) != 0, folder.subfolders};
}

int FolderInfo::Position(const QString& key) const {
  const std::uint32_t id = Lookup(key);
  return id == kNoParent ? 0 : static_cast<int>(folders_[id].position);
}

std::vector<std::pair<QByteArray, QString>> FolderInfo::Records() const {
  std::vector<std::pair<QByteArray, QString>> records;
  for (std::size_t at = 0; at < folders_.Size(); ++at) {
    const auto id = static_cast<std::uint32_t>(at);
    const Folder& folder = folders_[id];
    if (folder.position != 0) {
      records.emplace_back(Key(id), QLatin1Char((folder.flags & kHasSubFolders) != 0 ? '1' : '0') +
                                        Decimal(folders_.Total(id)));
    }
  }
  // Rows lie in id order; the pairs compare by key first, so the result is in byte order of the
  // keys.
  std::sort(records.begin(), records.end());
  return records;
}

bool FolderInfo::KeyLess(std::uint32_t a, std::uint32_t b) const {
  const auto chain = [this](std::uint32_t id) {
    std::vector<std::uint32_t> ids;
    for (; id != kNoParent; id = folders_[id].parent) {
      ids.push_back(id);
    }
    std::reverse(ids.begin(), ids.end());
    return ids;
  };
  // Both chains run from the root down, so the first differing ids mark where the paths part. For
  // equal ids the loop uses up both chains and the answer is false, as a sort's comparison
  // requires.
  const std::vector<std::uint32_t> up = chain(a);
  const std::vector<std::uint32_t> down = chain(b);
  std::size_t i = 0;
  while (i < up.size() && i < down.size() && up[i] == down[i]) {
    ++i;
  }
  if (i == up.size() || i == down.size()) {
    return up.size() < down.size();  // an ancestor's key is a prefix of its descendants'
  }
  // Keys part at this level: compare the names each followed by its "/" (a root's name ends in one).
  const QByteArrayView x = Name(up[i]);
  const QByteArrayView y = Name(down[i]);
  const std::size_t common = static_cast<std::size_t>(std::min(x.size(), y.size()));
  const int order = std::memcmp(x.data(), y.data(), common);
  if (order != 0 || x.size() == y.size()) {
    return order < 0;
  }
  // Where one name begins the other, its closing "/" takes part: of the siblings "a" and "a-b",
  // "a-b" comes first, because "-" (45) sorts before "/" (47). The unsigned cast keeps bytes from
  // 0x80 up above ASCII, as memcmp does.
  const auto next = [&](QByteArrayView name) {
    return static_cast<unsigned char>(static_cast<std::size_t>(name.size()) > common ? name[common] : '/');
  };
  return next(x) < next(y);
}

// Adds to the folder itself as well as to its ancestors, up to the root.
void FolderInfo::AddUp(std::uint32_t id, ByteTotal bytes) {
  for (; id != kNoParent; id = folders_[id].parent) {
    folders_.AddTotal(id, bytes);
  }
}

void FolderInfo::SubtractUp(std::uint32_t id, ByteTotal bytes) {
  for (; id != kNoParent; id = folders_[id].parent) {
    const ByteTotal total = folders_.Total(id);
    // Each level is capped by its own total: taking 50 from 30 leaves 0 instead of wrapping.
    folders_.SetTotal(id, total - std::min(bytes, total));
  }
}

// Looks through all rows, so its cost grows with the whole tree and not with the number of
// children. They come in ascending id order, and kNoParent as `id` gives the parentless rows.
std::vector<std::uint32_t> FolderInfo::ChildrenOf(std::uint32_t id) const {
  std::vector<std::uint32_t> children;
  for (std::size_t at = 0; at < folders_.Size(); ++at) {
    const Folder& folder = folders_[static_cast<std::uint32_t>(at)];
    if (folder.position != 0 && folder.parent == id) {
      children.push_back(static_cast<std::uint32_t>(at));
    }
  }
  return children;
}

// An unknown key and a folder without marks both give the default Marks; callers cannot tell them
// apart here.
FolderInfo::Marks FolderInfo::MarksOf(const QString& key) const {
  Marks marks;
  const std::uint32_t id = Lookup(key);
  if (id == kNoParent) {
    return marks;
  }
  if (const auto unread = unread_.find(id); unread != unread_.end()) {
    marks.unread = unread->second;
  }
  if (const auto error = errors_.find(id); error != errors_.end()) {
    marks.error = error->second;
  }
  if (const auto other = others_.find(id); other != others_.end()) {
    marks.otherFileSystem = true;
    marks.type = other->second.first;
    marks.source = other->second.second;
  }
  return marks;
}

QString FolderInfo::Decimal(ByteTotal value) { return DisplayText::Whole(value); }

QByteArrayView FolderInfo::Name(std::uint32_t id) const {
  return folders_.Name(id);
}

QByteArray FolderInfo::Key(std::uint32_t id) const {
  std::vector<std::uint32_t> ids;
  for (; id != kNoParent; id = folders_[id].parent) {
    ids.push_back(id);
  }
  QByteArray key;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    key += Name(*it);
    // A root's name already ends in "/": root "/a/" and child "b" make "/a/b/".
    if (it != ids.rbegin()) {
      key += '/';
    }
  }
  return key;
}

std::uint32_t FolderInfo::Lookup(const QString& keyText) const {
  const QByteArray key = FileName::ToBytes(keyText);
  for (const std::uint32_t root : roots_) {
    const QByteArrayView rootName = Name(root);
    if (!key.startsWith(rootName)) {
      continue;
    }
    std::uint32_t id = root;
    qsizetype at = rootName.size();
    while (id != kNoParent && at < key.size()) {
      // Each name must be closed by a "/" and not be empty. In "/a/b/c/" below root "/a/" the walk
      // takes "b", then "c", and ends at the key's size; "/a/b" has no closing slash and is not
      // found.
      const qsizetype slash = key.indexOf('/', at);
      if (slash <= at) {
        id = kNoParent;
        break;
      }
      id = Child(id, QByteArrayView(key.constData() + at, slash - at));
      at = slash + 1;
    }
    // A failed walk goes on to the next root, since one root's key may begin with another's.
    if (id != kNoParent) {
      return id;
    }
  }
  return kNoParent;
}

std::size_t FolderInfo::Hash(std::uint32_t parent, QByteArrayView name) {
  const std::size_t h = std::hash<std::string_view>()(std::string_view(name.data(), static_cast<std::size_t>(name.size())));
  // Mixing in the parent spreads equal names, such as "src" in many folders, over different slots.
  return h ^ (static_cast<std::size_t>(parent) * 0x9E3779B97F4A7C15ull);
}

std::uint32_t FolderInfo::Child(std::uint32_t parent, QByteArrayView name) const {
  if (table_.empty()) {
    return kNoParent;
  }
  // The table's size is a power of two, so the mask replaces a modulo. The probe ends at a free
  // slot, which Index guarantees by keeping the table at most half full.
  const std::size_t mask = table_.size() - 1;
  for (std::size_t slot = Hash(parent, name) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = table_[slot];
    if (entry == 0) {
      return kNoParent;
    }
    // Entries hold the id plus one, so that 0 can mean a free slot while id 0 stays usable.
    const std::uint32_t id = entry - 1;
    if (folders_[id].parent == parent && Name(id) == name) {
      return id;
    }
  }
}

void FolderInfo::Index(std::uint32_t id) {
  // The first entry makes 64 slots; the 33rd doubles them, as 33 * 2 exceeds 64. Every entry is
  // placed anew because its slot depends on the mask, and indexed_ stays unchanged by that.
  if ((indexed_ + 1) * 2 > table_.size()) {
    std::vector<std::uint32_t> old = std::move(table_);
    table_.assign(std::max<std::size_t>(64, old.size() * 2), 0);
    for (const std::uint32_t entry : old) {
      if (entry != 0) {
        Place(entry - 1);
      }
    }
  }
  Place(id);
  ++indexed_;
}

// Needs a table with a free slot and does not check whether the same parent and name are already
// in it.
void FolderInfo::Place(std::uint32_t id) {
  const std::size_t mask = table_.size() - 1;
  std::size_t slot = Hash(folders_[id].parent, Name(id)) & mask;
  while (table_[slot] != 0) {
    slot = (slot + 1) & mask;
  }
  table_[slot] = id + 1;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> FolderInfo::LinksCountedElsewhere(const QString& key) const {
  const std::uint32_t id = Lookup(key);
  // An unknown key is mapped to end() too, so one test covers both cases.
  const auto found = id != kNoParent ? elsewhere_.find(id) : elsewhere_.end();
  if (found == elsewhere_.end()) {
    return {};
  }
  // Sorting a copy leaves the stored list untouched and makes the result independent of its order.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> links = found->second;
  std::sort(links.begin(), links.end());
  return links;
}
