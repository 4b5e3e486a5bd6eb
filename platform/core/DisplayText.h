#pragma once

#include "NameKeyTable.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Every text the program writes about sizes, shares and names, each rule in one place: the
// tree's and the list's size texts, the exact byte counts of tooltips, the scan's progress
// line, the legend lines, the shown form of a file name and the case-blind name order.
// Number texts take the separators of the given locale (the user's by default).
class DisplayText {
 public:
  static constexpr double kKilobyte = 1024;
  // From this many kilobytes a size is written in megabytes (1,024,000 bytes, not 2^20).
  static constexpr double kMegabyteFromKilobytes = 1000;
  static constexpr double kMegabyte = 1024 * 1024;

  // The short size text: whole bytes below 1024 ("1023 bytes"), kilobytes below 1000 of
  // them ("1,000.0 kb"), megabytes from there on however large ("4,768.4 mb").
  static QString Size(double bytes, const QLocale& locale = QLocale());
  // Appends Size(bytes, locale) to `text`, without a text of its own.
  static void AppendSize(QString& text, double bytes, const QLocale& locale);
  // Every digit of a byte count, grouped: "1,234,567 bytes".
  static QString Bytes(double bytes, const QLocale& locale = QLocale());
  // The same from the exact integer count, with no digit lost past 2^53.
  static QString ExactBytes(unsigned __int128 bytes, const QLocale& locale = QLocale());
  // A whole number in plain decimal digits, as node tags hold sizes ("0", "14096").
  static QString Whole(unsigned __int128 value);
  // The canonical decimal text of a whole number (no sign, no leading zero but in "0", at
  // most 38 digits) as its value; nothing for any other text.
  static std::optional<unsigned __int128> ParseWhole(QStringView text);
  // A folder node's text: the isolated shown name, " [", the size text and "]".
  static QString NodeText(QStringView name, double bytes, const QLocale& locale = QLocale());
  // A row's share of a folder ("00.00%": "07.12%").
  static QString Share(double ratio, const QLocale& locale = QLocale());
  // A slice's line of the legend and of the chart's description: "ファイル:12.3%".
  static QString LegendLine(const QString& text, double share, const QLocale& locale = QLocale());
  // The legend line of a section gathered into "その他": "Other - c", kOtherPrefix and
  // the section's text.
  static constexpr QLatin1String kOtherPrefix{"Other - "};
  static QString OtherLine(const QString& text);
  // The folder label while a scan runs: "<folder> — 1,234 folders, 56.7 mb (Esc: stop)".
  static QString Progress(const QString& folder, std::uint64_t folders, std::uint64_t bytes,
                          const QLocale& locale = QLocale());

  // A file name as the user reads it: undecodable bytes as U+FFFD, the control characters
  // U+0000–U+001F and U+007F as their U+2400-block symbols ("␊", "␡") and U+0080–U+009F as
  // "\x85", so that a newline can neither split a row nor a tab hide in one. Keys, tags and
  // copied paths keep the name as it is.
  static QString Name(const QString& name);
  // Appends Name(name) between a first-strong isolate and its closing mark (as
  // FileName::AppendIsolated), so the name's direction marks reorder only its own letters.
  static void AppendIsolatedName(QString& text, QStringView name);
  static QString IsolatedName(const QString& name);

  // Spoken forms, for assistive technology: the same facts in words a voice reads without
  // spelling symbols or code points. What the window shows does not change.
  // The size with its unit as a word: "1023 bytes", "1 byte", "1,000.0 kilobytes",
  // "7.6 megabytes".
  static QString SpokenSize(double bytes, const QLocale& locale = QLocale());
  // A share with two decimals, no leading zero and the percent sign apart: "7.14 %".
  static QString SpokenShare(double ratio, const QLocale& locale = QLocale());
  // A label as a voice reads it: half-width katakana in their full-width form ("ﾌｫﾙﾀﾞ" →
  // "フォルダ", "ｻｲｽﾞ" → "サイズ"); everything else as it is.
  static QString Spoken(const QString& text);
  // A file name as a voice reads it: Spoken(Name(name)), without direction marks.
  static QString SpokenName(const QString& name);
  // A tree node: "photos, 7.6 megabytes".
  static QString SpokenNode(const QString& name, double bytes, const QLocale& locale = QLocale());
  // Lines written to be seen (a tooltip's) as a voice reads them: no indent, no direction
  // marks, " · " as ", ", "… +3" as "and 3 more", a trailing "…" left out, "kb" and "mb"
  // after a number as "kilobytes" and "megabytes", half-width kana made full-width.
  static QString SpokenLines(const QString& lines);
  // The breakdown of a folder: "photos, 2 slices" ("1 slice").
  static QString SpokenBreakdown(const QString& name, qsizetype slices, const QLocale& locale = QLocale());

  // The sort keys of names 0 to count − 1 in the case-blind name order of the user's locale
  // (`nameAt` gives each; it is called from several threads at once for many names).
  static NameKeyTable NameKeys(std::size_t count, const std::function<QString(std::size_t)>& nameAt) {
    return NameKeyTable(count, nameAt);
  }
};
