/*
 * Builds plain multi-line texts for tooltips and descriptions: facts are gathered as a list of
 * lines and joined by newlines, with none after the last. Member and file lines are indented by
 * two spaces to set them below the slice's own lines. ForToolTip belongs at the end, once a text
 * is complete, as the other methods do no markup escaping themselves.
 */
#include "TipText.h"

#include <QStringList>
#include <QTextDocument>

#include <algorithm>

#include "DisplayText.h"

QString TipText::Slice(const PieMap::Slice& slice, const QLocale& locale) {
  const auto bytes = [&](const QString& exact, double size) {
    // The exact text goes first because a double holds every whole number only up to 2^53; a
    // larger size could be off by some bytes.
    return exact.isEmpty() ? DisplayText::Bytes(size, locale) : exact;
  };
  QStringList lines{slice.Text, bytes(slice.Bytes, slice.Size) + QStringLiteral(" · ") +
                                    DisplayText::Share(slice.Share, locale)};
  if (!slice.Note.isEmpty()) {
    lines.append(slice.Note);
  }
  // A map made by hand may list members without counting them.
  const int count = std::max(slice.MemberCount, static_cast<int>(slice.Members.size()));
  for (int i = 0; i < static_cast<int>(slice.Members.size()) && i < kMembersShown; ++i) {
    const PieMap::Member& member = slice.Members[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i);
    const QString exact = at < slice.MemberBytes.size() ? slice.MemberBytes[at] : QString();
    lines.append(QStringLiteral("  ") + member.Text + QStringLiteral(": ") + bytes(exact, member.Size) +
                 QStringLiteral(" · ") + DisplayText::Share(member.Share, locale));
  }
  if (count > kMembersShown) {
    lines.append(QStringLiteral("  … +") + locale.toString(count - kMembersShown));
  }
  return lines.join(QLatin1Char('\n'));
}

QString TipText::Description(const PieMap& map, const QLocale& locale) {
  QStringList lines;
  for (const PieMap::Slice& slice : map.Slices) {
    lines.append(DisplayText::LegendLine(slice.Text, slice.Share, locale));
  }
  if (!map.Note.isEmpty()) {
    lines.append(map.Note);  // the folder's breakdown is incomplete, and why
  }
  return lines.join(QLatin1Char('\n'));
}

QString TipText::Files(const LargestFiles& files, const QLocale& locale) {
  QStringList lines;
  for (const LargestFiles::File& file : files.files) {
    // The double feeds just the short size text; the exact bytes are written from file.size
    // itself.
    const auto size = static_cast<double>(file.size);
    lines.append(QStringLiteral("  ") + DisplayText::IsolatedName(file.name) + QStringLiteral(": ") +
                 DisplayText::Size(size, locale) + QStringLiteral(" · ") + DisplayText::ExactBytes(file.size, locale));
  }
  // Testing first keeps the unsigned difference from wrapping: 12 counted and 10 listed gives "…
  // +2".
  if (files.count > files.files.size()) {
    const auto more = static_cast<qulonglong>(files.count - files.files.size());
    lines.append(QStringLiteral("  … +") + locale.toString(more));
  }
  // Added even when no file was listed, so an empty result stands for a complete listing without
  // files.
  if (!files.complete) {
    lines.append(QStringLiteral("  the folder's files could not all be listed"));
  }
  return lines.join(QLatin1Char('\n'));
}

QString TipText::FilesPending() { return QStringLiteral("  listing the files…"); }

QString TipText::ForToolTip(const QString& plain) {
  // The conversion also turns newlines into markup breaks, without which rich text would run the
  // lines together.
  return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpaceNoWrap) : plain;
}
