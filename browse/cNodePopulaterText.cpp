// The size and name texts of cNodePopulater.
#include <system_error>

#include "DisplayText.h"
#include "FolderKey.h"
#include "cNodePopulater.h"

QString cNodePopulater::FormatSize(double dSize) { return DisplayText::Size(dSize); }

QString cNodePopulater::GetFolderName(const QString& sPath) { return FolderKey::Name(sPath).toString(); }

FolderMark cNodePopulater::MarkOf(const FolderInfo::Marks& marks) {
  if (marks.otherFileSystem) {
    return FolderMark::OtherFileSystem;
  }
  if (marks.error != 0) {
    return FolderMark::Unread;
  }
  return marks.unread != 0 ? FolderMark::Incomplete : FolderMark::None;
}

QString cNodePopulater::MarkNote(const FolderInfo::Marks& marks, const QLocale& locale) {
  QStringList lines;
  if (marks.otherFileSystem) {
    // Type and source come from the mount table: shown as names are, never as raw text.
    // Without them (the table could not be read) the mark still says what the folder is.
    lines.append(marks.type.isEmpty() && marks.source.isEmpty()
                     ? QStringLiteral("another file system")
                     : QStringLiteral("another file system: ") + DisplayText::Name(marks.type) + QLatin1Char(' ') +
                           DisplayText::Name(marks.source));
  }
  if (marks.error != 0) {
    // The system's own words for the error ("Permission denied"), thread-safe to look up.
    lines.append(QStringLiteral("could not be read: ") +
                 QString::fromStdString(std::generic_category().message(marks.error)));
  }
  const std::uint32_t below = marks.unread - (marks.error != 0 && marks.unread > 0 ? 1 : 0);
  if (below != 0) {
    lines.append(QStringLiteral("incomplete: ") + locale.toString(below) +
                 (below == 1 ? QStringLiteral(" folder below could not be read")
                             : QStringLiteral(" folders below could not be read")));
  }
  return lines.join(QLatin1Char('\n'));
}

std::uint32_t cNodePopulater::UnreadFolders() const {
  const TreeNodeCollection* nodes = oTreeView_ != nullptr ? &oTreeView_->Nodes() : nullptr;
  if (nodes == nullptr || nodes->Count() == 0) {
    return 0;
  }
  return colFolderInfo.MarksOf(const_cast<TreeNodeCollection*>(nodes)->Item(1).Key()).unread;
}
