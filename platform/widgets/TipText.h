#pragma once

#include <QLocale>
#include <QString>

#include "LargestFiles.h"
#include "PieMap.h"

// The texts of tooltips and accessible descriptions, made of DisplayText's sizes (every
// byte), shares and legend lines.
class TipText {
 public:
  // The slice's name, then its size and share; for "その他" one line per gathered section,
  // largest first (at most kMembersShown, then how many more).
  static QString Slice(const PieMap::Slice& slice, const QLocale& locale = QLocale());
  // One line per slice: its name, ":" and its share with the pattern "0.0%".
  static QString Description(const PieMap& map, const QLocale& locale = QLocale());

  // The lines the loose files' slice and row add: one per file of `files`, its name, size
  // text and exact bytes, then how many more; a note when the folder could not be listed in
  // full.
  static QString Files(const LargestFiles& files, const QLocale& locale = QLocale());
  // The line shown while the files are being listed.
  static QString FilesPending();

  // `plain` as a tooltip shows it: unchanged, or as escaped rich text when Qt would take it
  // for markup (a folder named "<b>").
  static QString ForToolTip(const QString& plain);

  static constexpr int kMembersShown = PieMap::kMembersKept;
};
