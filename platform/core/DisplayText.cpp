#include "DisplayText.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "FileName.h"
#include "NumberPattern.h"
#include "ParallelSlices.h"

QString DisplayText::Size(double bytes, const QLocale& locale) {
  QString text;
  AppendSize(text, bytes, locale);
  return text;
}

// Appends to the caller's string, so that NodeText builds its label in one reserved buffer. The
// unit is chosen from the unrounded value: 1536 bytes goes on as 1.5 kb. There is no unit above
// mb; larger sizes just get a longer number.
void DisplayText::AppendSize(QString& text, double bytes, const QLocale& locale) {
  if (bytes < kKilobyte) {
    // A count below 1024 is written as it is; a fraction (never a byte count from a scan)
    // keeps its digits rather than being rounded away.
    const bool whole = bytes == std::floor(bytes);
    text.append(whole ? NumberPattern::Whole(bytes) : QString::number(bytes, 'g', 15));
    text.append(QLatin1String(" bytes"));
    return;
  }
  const double kilobytes = bytes / kKilobyte;
  if (kilobytes < kMegabyteFromKilobytes) {
    NumberPattern::AppendGrouped1(text, kilobytes, locale);
    text.append(QLatin1String(" kb"));
    return;
  }
  NumberPattern::AppendGrouped1(text, kilobytes / kKilobyte, locale);
  text.append(QLatin1String(" mb"));
}

QString DisplayText::ExactBytes(unsigned __int128 bytes, const QLocale& locale) {
  // The largest 128-bit value has 39 digits, so 40 places suffice. No terminator is needed, as the
  // length is passed along with the pointer.
  char digits[40];
  char* at = digits + sizeof digits;
  // The last digit comes first, so the buffer fills from its end. The test stands after the body
  // so that zero still yields "0".
  do {
    *--at = static_cast<char>('0' + static_cast<int>(bytes % 10));
    bytes /= 10;
  } while (bytes != 0);
  QString text = QString::fromLatin1(at, digits + sizeof digits - at);
  const QString separator = locale.groupSeparator();
  // Working from the right keeps the places still to come valid: "1234567" is split at 4, then at
  // 1. Stopping at 0 keeps a separator from leading "123456".
  for (qsizetype place = text.size() - 3; place > 0; place -= 3) {
    text.insert(place, separator);
  }
  return text + QLatin1String(" bytes");
}

QString DisplayText::Bytes(double bytes, const QLocale& locale) {
  // Every digit of a byte count is exact, not only the fifteen a share is rounded from.
  if (!(bytes >= 0 && bytes < 18446744073709551616.0)) {
    // NaN fails both comparisons and comes here too, along with negative values and those from
    // 2^64 up, which the cast below could not hold.
    return NumberPattern::Fixed(bytes, 0, 1, true, locale) + QLatin1String(" bytes");
  }
  // The cast drops a fraction: 1536.7 is written as 1536.
  return ExactBytes(static_cast<qulonglong>(bytes), locale);
}

// Plain ASCII digits without grouping or locale, the form ParseWhole reads back. A value of 39
// digits can be written here but is refused there.
QString DisplayText::Whole(unsigned __int128 value) {
  char digits[40];
  char* at = digits + sizeof digits;
  do {
    *--at = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return QString::fromLatin1(at, digits + sizeof digits - at);
}

// Accepts just the spelling Whole produces, so one number has one text: "0" passes, while "007",
// "+7", " 7" and digits of other scripts give nothing.
std::optional<unsigned __int128> DisplayText::ParseWhole(QStringView text) {
  constexpr qsizetype kMostDigits = 38;  // below 10^38 < 2^128: no overflow
  if (text.isEmpty() || text.size() > kMostDigits || (text.size() > 1 && text.front() == QLatin1Char('0'))) {
    return std::nullopt;
  }
  unsigned __int128 value = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < u'0' || u > u'9') {
      return std::nullopt;
    }
    value = value * 10 + (u - u'0');
  }
  return value;
}

QString DisplayText::NodeText(QStringView name, double bytes, const QLocale& locale) {
  QString text;
  text.reserve(name.size() + 24);  // the marks, " [", the longest usual size text and "]"
  // The name is isolated: its own direction marks cannot reorder the size text after it.
  AppendIsolatedName(text, name);
  text.append(QLatin1String(" ["));
  AppendSize(text, bytes, locale);
  text.append(QLatin1Char(']'));
  return text;
}

QString DisplayText::Share(double ratio, const QLocale& locale) { return NumberPattern::Percent2(ratio, locale); }

QString DisplayText::LegendLine(const QString& text, double share, const QLocale& locale) {
  return text + QLatin1Char(':') + NumberPattern::Percent1(share, locale);
}

QString DisplayText::OtherLine(const QString& text) { return kOtherPrefix + text; }

QString DisplayText::Progress(const QString& folder, std::uint64_t folders, std::uint64_t bytes,
                              const QLocale& locale) {
  // Always in mb, unlike AppendSize, so the unit stays the same while the count grows.
  const double megabytes = static_cast<double>(bytes) / kMegabyte;
  return folder + QStringLiteral(" — ") + locale.toString(static_cast<qulonglong>(folders)) +
         QStringLiteral(" folders, ") + NumberPattern::Grouped1(megabytes, locale) +
         QStringLiteral(" mb (Esc: stop)");
}

// Takes the same unit steps as AppendSize; change both together, or the voice will name another
// unit than the screen shows.
QString DisplayText::SpokenSize(double bytes, const QLocale& locale) {
  QString text;
  if (bytes < kKilobyte) {
    const bool whole = bytes == std::floor(bytes);
    text = whole ? NumberPattern::Whole(bytes) : QString::number(bytes, 'g', 15);
    text.append(bytes == 1 ? QLatin1String(" byte") : QLatin1String(" bytes"));
    return text;
  }
  const double kilobytes = bytes / kKilobyte;
  if (kilobytes < kMegabyteFromKilobytes) {
    NumberPattern::AppendGrouped1(text, kilobytes, locale);
    text.append(QLatin1String(" kilobytes"));
    return text;
  }
  NumberPattern::AppendGrouped1(text, kilobytes / kKilobyte, locale);
  text.append(QLatin1String(" megabytes"));
  return text;
}

QString DisplayText::SpokenShare(double ratio, const QLocale& locale) {
  return NumberPattern::Scaled(ratio, 2, 2, 1, false, locale) + QLatin1String(" %");
}

namespace {
// Half-width katakana and their marks: U+FF61 to U+FF9F.
bool HalfWidthKana(char16_t u) { return u >= 0xFF61 && u <= 0xFF9F; }
}  // namespace

// Text without half-width kana is returned as it came. Otherwise it is cut into alternating runs
// of half-width kana and everything else, and just the kana runs are converted: compatibility
// composition over the whole text would also alter other characters, such as "²" into "2".
QString DisplayText::Spoken(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && !HalfWidthKana(text[at].unicode())) {
    ++at;
  }
  if (at == text.size()) {
    return text;  // shared, not copied
  }
  QString spoken = text.left(at);
  while (at < text.size()) {
    // The unit at `at` always matches itself, so each run holds at least one unit and the outer
    // loop moves on.
    qsizetype end = at;
    while (end < text.size() && HalfWidthKana(text[end].unicode()) == HalfWidthKana(text[at].unicode())) {
      ++end;
    }
    const QString run = text.mid(at, end - at);
    // Compatibility composition turns each half-width letter into its full-width one and
    // joins a voiced mark to the letter before it ("ﾀﾞ" → "ダ").
    spoken.append(HalfWidthKana(run[0].unicode()) ? run.normalized(QString::NormalizationForm_KC) : run);
    at = end;
  }
  return spoken;
}

QString DisplayText::SpokenName(const QString& name) {
  QString shown = Name(name);
  // Name leaves these direction isolates in place; they order text on screen and have no sound.
  shown.remove(QChar(0x2066)).remove(QChar(0x2067)).remove(QChar(0x2068)).remove(QChar(0x2069));
  return Spoken(shown);
}

QString DisplayText::SpokenNode(const QString& name, double bytes, const QLocale& locale) {
  return SpokenName(name) + QLatin1String(", ") + SpokenSize(bytes, locale);
}

// Works on lines already composed for the screen, so its patterns must follow the wording used
// there. Empty lines are kept, and the line count stays the same.
QString DisplayText::SpokenLines(const QString& lines) {
  static const QRegularExpression more(QStringLiteral("^… \\+(\\S+)$"));
  // The digit before the unit keeps a word such as "notes kb" unchanged, while "1.5 kb" becomes
  // "1.5 kilobytes".
  static const QRegularExpression kilobytes(QStringLiteral("(\\d) kb\\b"));
  static const QRegularExpression megabytes(QStringLiteral("(\\d) mb\\b"));
  QStringList spoken;
  for (QString line : lines.split(QLatin1Char('\n'))) {
    // Marks go before the trim and the trim before the patterns: a leading mark or space would
    // keep "… +12" from matching from the line's start and becoming "and 12 more".
    line.remove(QChar(0x2066)).remove(QChar(0x2067)).remove(QChar(0x2068)).remove(QChar(0x2069));
    line = line.trimmed();
    line.replace(more, QStringLiteral("and \\1 more"));
    line.replace(QStringLiteral(" · "), QStringLiteral(", "));
    line.replace(kilobytes, QStringLiteral("\\1 kilobytes"));
    line.replace(megabytes, QStringLiteral("\\1 megabytes"));
    if (line.endsWith(QChar(0x2026))) {
      line.chop(1);
    }
    spoken.append(Spoken(line));
  }
  return spoken.join(QLatin1Char('\n'));
}

QString DisplayText::SpokenBreakdown(const QString& name, qsizetype slices, const QLocale& locale) {
  return SpokenName(name) + QLatin1String(", ") + locale.toString(static_cast<qlonglong>(slices)) +
         (slices == 1 ? QLatin1String(" slice") : QLatin1String(" slices"));
}

namespace {
constexpr char16_t kControlPictures = 0x2400;  // "␀"; U+2400 + c for each C0 control
// Delete needs its own constant, since 0x2400 + 0x7F would miss its picture.
constexpr char16_t kDeletePicture = 0x2421;    // "␡"

// Valid surrogate pairs are reported too, though AppendShown keeps them, so an emoji in a name
// takes the longer path and comes out unchanged.
bool Hidden(char16_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F) || QChar::isSurrogate(u); }

// Appends the shown form of the unit at `at`, which Hidden said is one; returns the units
// used (2 for a valid surrogate pair, which stays as it is).
qsizetype AppendShown(QString& out, QStringView name, qsizetype at) {
  const char16_t u = name[at].unicode();
  if (QChar::isHighSurrogate(u) && at + 1 < name.size() && QChar::isLowSurrogate(name[at + 1].unicode())) {
    out.append(name.mid(at, 2));
    return 2;
  }
  if (QChar::isSurrogate(u)) {
    out.append(QChar(QChar::ReplacementCharacter));  // an undecodable file-name byte
  } else if (u < 0x20) {
    out.append(QChar(static_cast<char16_t>(kControlPictures + u)));
  } else if (u == 0x7F) {
    out.append(QChar(kDeletePicture));
  } else {
    static const char kHex[] = "0123456789ABCDEF";
    out.append(QLatin1String("\\x"));
    // Just 0x80 to 0x9F get here, so two digits suffice: 0x85 becomes "\x85". Should Hidden ever
    // report units from 0x100 up, the first index would run past the table.
    out.append(QLatin1Char(kHex[u >> 4])).append(QLatin1Char(kHex[u & 0xF]));
  }
  return 1;
}

// Copies plain stretches whole and replaces the units between them. For "a", line feed, "b" it
// appends "a", then "␊", then the rest from index 2.
void AppendName(QString& out, QStringView name) {
  qsizetype plain = 0;  // the start of the run not yet appended
  qsizetype at = 0;
  while (at < name.size()) {
    if (!Hidden(name[at].unicode())) {
      ++at;
      continue;
    }
    out.append(name.mid(plain, at - plain));
    at += AppendShown(out, name, at);
    plain = at;
  }
  out.append(name.mid(plain));
}
}  // namespace

// For display only: a name holding U+0085 and one that literally spells "\x85" look the same, so
// the result cannot lead back to the file.
QString DisplayText::Name(const QString& name) {
  for (const QChar c : name) {
    if (Hidden(c.unicode())) {
      QString shown;
      shown.reserve(name.size() + 8);
      AppendName(shown, name);
      return shown;
    }
  }
  return name;  // shared, not copied
}

// Scans as Name does but takes a view, so a name with nothing to replace is passed on without
// building a string first.
void DisplayText::AppendIsolatedName(QString& text, QStringView name) {
  // The shown form changes no direction mark, so isolating it is isolating the name.
  for (const QChar c : name) {
    if (Hidden(c.unicode())) {
      QString shown;
      shown.reserve(name.size() + 8);
      AppendName(shown, name);
      FileName::AppendIsolated(text, shown);
      return;
    }
  }
  FileName::AppendIsolated(text, name);
}

QString DisplayText::IsolatedName(const QString& name) {
  QString text;
  text.reserve(name.size() + 2);
  AppendIsolatedName(text, name);
  return text;
}

