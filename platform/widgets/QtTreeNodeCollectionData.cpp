// The parts of each node (texts, key, Tag, mark) and the model's view of them.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "DisplayText.h"
#include "FileName.h"
#include "FolderKey.h"
#include "QtTreeNodeCollection.h"

namespace {

// The theme's icon, or the style's own where the theme has none.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
  const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
  return themed.isNull() ? QApplication::style()->standardIcon(fallback) : themed;
}

// The same icon drawn faintly: the lighter mark of a folder with unread folders below it.
QIcon Faint(const QIcon& icon) {
  QIcon faint;
  for (const int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so it must be cleared before the faint icon is drawn
    // over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(0.45);
    icon.paint(&painter, pixmap.rect());
    // The painter must let go of the pixmap before the icon takes it.
    painter.end();
    faint.addPixmap(pixmap);
  }
  return faint;
}

QIcon MarkIcon(FolderMark mark) {
  // Made once, when a marked node is first drawn (a QApplication exists by then).
  static const QIcon unread = ThemeIcon("dialog-warning", QStyle::SP_MessageBoxWarning);
  // Made from `unread`, so it must come after it.
  static const QIcon incomplete = Faint(unread);
  static const QIcon other = ThemeIcon("drive-harddisk", QStyle::SP_DriveHDIcon);
  switch (mark) {
    case FolderMark::Unread: return unread;
    case FolderMark::Incomplete: return incomplete;
    case FolderMark::OtherFileSystem: return other;
    case FolderMark::None: break;
  }
  return {};
}

}  // namespace

// Makes the node object on first request and gives the same one afterwards. The map holds
// pointers, so a reference stays good when the map grows. It is const so that NodeAt can use it,
// hence the mutable map and the cast for an object that can write.
QtTreeNode& QtTreeNodeCollection::Handle(std::uint32_t id) const {
  std::unique_ptr<QtTreeNode>& handle = handles_[id];
  if (!handle) {
    handle = std::make_unique<QtTreeNode>(const_cast<QtTreeNodeCollection&>(*this), id);
  }
  return *handle;
}

// Sets the flag together with the entry; FindExtra trusts a false flag without looking in the map,
// so entries must be made through here. The reference holds until the entry is erased, even when
// others are added.
QtTreeNodeCollection::Extra& QtTreeNodeCollection::ExtraOf(std::uint32_t id) {
  records_[id].extra = true;
  return extras_[id];
}

const QtTreeNodeCollection::Extra* QtTreeNodeCollection::FindExtra(std::uint32_t id) const {
  if (!records_[id].extra) {
    return nullptr;
  }
  const auto found = extras_.find(id);
  return found != extras_.end() ? &found->second : nullptr;
}

int QtTreeNodeCollection::ChildCount(std::uint32_t id) const { return static_cast<int>(ChildrenOf(id)); }

std::uint32_t QtTreeNodeCollection::FirstChild(std::uint32_t id) const {
  return ChildrenOf(id) > 0 ? ChildAt(id, 0) : kNone;
}

// Finds the next by the stored row, without a search: the child at row 2 of three looks for row 3
// and gets kNone. For a top node the parent is kNone, which both calls take as the top list.
std::uint32_t QtTreeNodeCollection::NextSibling(std::uint32_t id) const {
  const Record& record = records_[id];
  const std::size_t next = static_cast<std::size_t>(record.row) + 1;
  return next < ChildrenOf(record.parent) ? ChildAt(record.parent, next) : kNone;
}

QString QtTreeNodeCollection::Name(std::uint32_t id) const {
  const Record& record = records_[id];
  if (record.kind == Kind::Folder) {
    return FileName::FromBytes(names_.data() + record.nameAt, record.nameLength);
  }
  return FolderKey::Name(Key(id)).toString();
}

QString QtTreeNodeCollection::Key(std::uint32_t id) const {
  // A folder node's key is its parent's, its name and "/": the chain of folder nodes up to
  // the first node with a key of its own.
  std::uint32_t chain[64];
  std::vector<std::uint32_t> longer;
  std::size_t depth = 0;
  std::uint32_t at = id;
  qsizetype length = 0;
  // Ends at a node that is not a folder node, as folder nodes are always added below an existing
  // parent. For folder nodes a and b under a node with key "/x/", it passes b, then a, and the key
  // becomes "/x/a/b/".
  for (; records_[at].kind == Kind::Folder; at = records_[at].parent) {
    if (depth < std::size(chain)) {
      chain[depth] = at;
    } else {
      if (longer.empty()) {
        // The 65th folder node moves the chain to the heap: the first 64 are copied over, and from
        // then on `longer` holds the whole chain. Shallower nodes need no allocation for it.
        longer.assign(std::begin(chain), std::end(chain));
      }
      longer.push_back(at);
    }
    ++depth;
    // Counts name bytes plus one for the slash. It only sizes the reserve below, so it need not
    // match the decoded length.
    length += records_[at].nameLength + 1;
  }
  const Extra* extra = FindExtra(at);
  QString key = extra != nullptr ? extra->key : QString();
  if (depth == 0) {
    return key;
  }
  key.reserve(key.size() + length);
  // The chain was gathered from the node upwards, so it is read backwards to put the highest name
  // first.
  for (std::size_t i = depth; i-- > 0;) {
    const Record& record = records_[longer.empty() ? chain[i] : longer[i]];
    key.append(FileName::FromBytes(names_.data() + record.nameAt, record.nameLength)).append(QLatin1Char('/'));
  }
  return key;
}

std::optional<QtTreeNodeCollection::Bytes> QtTreeNodeCollection::BytesOf(std::uint32_t id) const {
  const Record& record = records_[id];
  if (!record.sized) {
    return std::nullopt;
  }
  // Joins the two halves: a high part of 1 and a low part of 5 give 2^64 + 5.
  return (static_cast<Bytes>(record.bytesHigh) << 64) | record.bytesLow;
}

QString QtTreeNodeCollection::Tag(std::uint32_t id) const {
  if (const std::optional<Bytes> bytes = BytesOf(id)) {
    return DisplayText::Whole(*bytes);
  }
  const Extra* extra = FindExtra(id);
  return extra != nullptr ? extra->tag : QString();
}

// A Tag is held either as a number in the record or as text in the Extra, never both, and Tag()
// reads the number first.
void QtTreeNodeCollection::SetTag(std::uint32_t id, const QString& tag) {
  Record& record = records_[id];
  const std::optional<Bytes> bytes = DisplayText::ParseWhole(tag);
  // A folder node's text was made from its size: it stays as it was.
  const Extra* extra = FindExtra(id);
  // Must run before the size below changes, since Text(id) still reads the old one. An equal size
  // needs nothing kept, as the text would come out the same.
  if (record.kind == Kind::Folder && (extra == nullptr || !extra->hasText) && bytes != BytesOf(id)) {
    const QString text = Text(id);
    Extra& kept = ExtraOf(id);
    kept.text = text;
    kept.hasText = true;
  }
  // Whole numbers are kept as numbers; a Tag of other text as it is.
  record.sized = bytes.has_value();
  record.bytesLow = bytes ? static_cast<std::uint64_t>(*bytes) : 0;
  record.bytesHigh = bytes ? static_cast<std::uint64_t>(*bytes >> 64) : 0;
  if (bytes) {
    // Clears the earlier text, but makes no Extra just for that.
    if (record.extra) {
      extras_[id].tag.clear();
    }
  } else if (!tag.isEmpty() || record.extra) {
    ExtraOf(id).tag = tag;
  }
}

QString QtTreeNodeCollection::Text(std::uint32_t id) const {
  const Record& record = records_[id];
  // A set text wins over anything made from the record. hasText, not the text itself, decides, so
  // a text set to empty stays empty.
  if (const Extra* extra = FindExtra(id); extra != nullptr && extra->hasText) {
    return extra->text;
  }
  if (record.kind == Kind::Placeholder) {
    return TreeNode::kPlaceholder;
  }
  if (record.kind == Kind::Folder) {
    const std::optional<Bytes> bytes = BytesOf(id);
    // SetTag stores the text before it changes a size, so a text made here still has the size the
    // node was added with.
    return DisplayText::NodeText(Name(id), bytes ? static_cast<double>(*bytes) : 0);
  }
  return {};
}

QString QtTreeNodeCollection::SpokenText(std::uint32_t id) const {
  const Record& record = records_[id];
  const Extra* extra = FindExtra(id);
  const std::optional<Bytes> bytes = BytesOf(id);
  // Only a folder node whose text was never set is spoken from its parts; once set, that text must
  // be what is heard.
  if (record.kind == Kind::Folder && (extra == nullptr || !extra->hasText)) {
    return DisplayText::SpokenNode(Name(id), bytes ? static_cast<double>(*bytes) : 0);
  }
  const QString text = Text(id);
  if (bytes && record.kind == Kind::Given) {
    // A node given the folder text of its key's name and its size (the chosen folder's) is
    // spoken as a folder node.
    const QString key = Key(id);
    const QStringView name = FolderKey::Name(key);
    // Compares with the text that this name and size would give; any difference means the text was
    // chosen freely, and it is spoken as it stands.
    if (!name.isEmpty() && text == DisplayText::NodeText(name, static_cast<double>(*bytes))) {
      return DisplayText::SpokenNode(name.toString(), static_cast<double>(*bytes));
    }
  }
  return DisplayText::SpokenName(FileName::ForDisplay(text));
}

void QtTreeNodeCollection::SetText(std::uint32_t id, const QString& text) {
  Extra& extra = ExtraOf(id);
  extra.text = text;
  extra.hasText = true;
  Changed(id, {Qt::DisplayRole, Qt::AccessibleTextRole});
}

// Replaces the description along with the note, so a description of its own must be set after the
// mark.
void QtTreeNodeCollection::SetMark(std::uint32_t id, FolderMark mark, const QString& note) {
  // Clearing a node that has no Extra changes nothing, so it makes no entry and sends no signal.
  if (mark == FolderMark::None && note.isEmpty() && !records_[id].extra) {
    return;
  }
  Extra& extra = ExtraOf(id);
  extra.mark = mark;
  extra.note = note;
  extra.description = note;  // what a screen reader reads after the text
  Changed(id, {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

FolderMark QtTreeNodeCollection::MarkOf(std::uint32_t id) const {
  const Extra* extra = FindExtra(id);
  return extra != nullptr ? extra->mark : FolderMark::None;
}

QString QtTreeNodeCollection::NoteOf(std::uint32_t id) const {
  const Extra* extra = FindExtra(id);
  return extra != nullptr ? extra->note : QString();
}

void QtTreeNodeCollection::SetDescription(std::uint32_t id, const QString& text) {
  if (text.isEmpty() && !records_[id].extra) {
    return;
  }
  ExtraOf(id).description = text;
  Changed(id, {Qt::AccessibleDescriptionRole});
}

// Both corners are the same index, as the model has one column and one node changed. The roles
// tell views what to read again.
void QtTreeNodeCollection::Changed(std::uint32_t id, const QList<int>& roles) {
  const QModelIndex changed = IndexOfId(id);
  emit dataChanged(changed, changed, roles);
}

// A node of another collection gives the invalid index: its id would point at an unrelated record
// here.
QModelIndex QtTreeNodeCollection::IndexOf(const TreeNode& node) const {
  const auto* mine = dynamic_cast<const QtTreeNode*>(&node);
  return mine != nullptr && &mine->Nodes() == this ? IndexOfId(mine->Id()) : QModelIndex();
}

// Makes the node object if there was none. An index of another model, such as a proxy's, gives
// nullptr, because its internal id is not one of these ids.
TreeNode* QtTreeNodeCollection::NodeAt(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) {
    return nullptr;
  }
  return &Handle(static_cast<std::uint32_t>(index.internalId()));
}

QModelIndex QtTreeNodeCollection::index(int row, int column, const QModelIndex& parent) const {
  const std::uint32_t of = parent.isValid() ? static_cast<std::uint32_t>(parent.internalId()) : kNone;
  // The range is checked here because ChildAt does not check it. An invalid parent stands for the
  // top level.
  if (row < 0 || column != 0 || static_cast<std::size_t>(row) >= ChildrenOf(of)) {
    return {};
  }
  return createIndex(row, 0, static_cast<quintptr>(ChildAt(of, static_cast<std::size_t>(row))));
}

QModelIndex QtTreeNodeCollection::parent(const QModelIndex& child) const {
  if (!child.isValid()) {
    return {};
  }
  // The record's parent is kNone for a top node, and IndexOfId turns that into the invalid index,
  // as Qt expects.
  return IndexOfId(records_[static_cast<std::uint32_t>(child.internalId())].parent);
}

int QtTreeNodeCollection::rowCount(const QModelIndex& parent) const {
  // By Qt's custom only the first column has children.
  if (parent.column() > 0) {
    return 0;
  }
  return static_cast<int>(ChildrenOf(parent.isValid() ? static_cast<std::uint32_t>(parent.internalId()) : kNone));
}

int QtTreeNodeCollection::columnCount(const QModelIndex&) const { return 1; }

bool QtTreeNodeCollection::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

Qt::ItemFlags QtTreeNodeCollection::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant QtTreeNodeCollection::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() != 0) {
    return {};
  }
  const auto id = static_cast<std::uint32_t>(index.internalId());
  switch (role) {
    case Qt::DisplayRole:
      // Only the shown text is altered for display; Text() keeps the stored form, so a node read
      // by a caller gives its own text back.
      return FileName::ForDisplay(Text(id));
    case Qt::AccessibleTextRole:
      return SpokenText(id);
    case Qt::DecorationRole: {
      const FolderMark mark = MarkOf(id);
      // An empty QVariant, not an empty icon, tells the view that there is no decoration.
      return mark != FolderMark::None ? QVariant(MarkIcon(mark)) : QVariant();
    }
    case Qt::ToolTipRole: {
      const QString note = NoteOf(id);
      return note.isEmpty() ? QVariant() : QVariant(note);
    }
    case Qt::AccessibleDescriptionRole: {
      const Extra* extra = FindExtra(id);
      // Goes through FindExtra, so asking about an unmarked node makes no entry for it.
      return extra != nullptr && !extra->description.isEmpty() ? QVariant(extra->description) : QVariant();
    }
    default:
      return {};
  }
}
