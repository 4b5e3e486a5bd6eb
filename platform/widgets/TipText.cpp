#include "TipText.h"

#include <QStringList>
#include <QTextDocument>

#include "NumberPattern.h"

QString TipText::Bytes(double size, const QLocale& locale) {
  // Every digit of a byte count is exact, not only the fifteen a share is rounded from.
  if (!(size >= 0 && size < 18446744073709551616.0)) {
    return NumberPattern::Fixed(size, 0, 1, true, locale) + QStringLiteral(" bytes");
  }
  QString digits = QString::number(static_cast<qulonglong>(size));
  const QString separator = locale.groupSeparator();
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
    digits.insert(at, separator);
  }
  return digits + QStringLiteral(" bytes");
}

QString TipText::Slice(const PieMap::Slice& slice, const QLocale& locale) {
  QStringList lines{slice.Text, Bytes(slice.Size, locale) + QStringLiteral(" · ") +
                                    NumberPattern::Percent2(slice.Share, locale)};
  const int count = static_cast<int>(slice.Members.size());
  for (int i = 0; i < count && i < kMembersShown; ++i) {
    const PieMap::Member& member = slice.Members[static_cast<std::size_t>(i)];
    lines.append(QStringLiteral("  ") + member.Text + QStringLiteral(": ") + Bytes(member.Size, locale) +
                 QStringLiteral(" · ") + NumberPattern::Percent2(member.Share, locale));
  }
  if (count > kMembersShown) {
    lines.append(QStringLiteral("  … +") + locale.toString(count - kMembersShown));
  }
  return lines.join(QLatin1Char('\n'));
}

QString TipText::Description(const PieMap& map, const QLocale& locale) {
  QStringList lines;
  for (const PieMap::Slice& slice : map.Slices) {
    lines.append(slice.Text + QLatin1Char(':') + NumberPattern::Percent1(slice.Share, locale));
  }
  return lines.join(QLatin1Char('\n'));
}

QString TipText::ForToolTip(const QString& plain) {
  return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpaceNoWrap) : plain;
}
