/*
 * Gives tests access to cNodePopulater's private members by forwarding each call unchanged, adding
 * no checks or state. FolderInfo and Populated return references to the populater's own fields, so
 * a test that writes through them changes the live object.
 */
#pragma once

#include "cNodePopulater.h"

// The tests' way into the populater's private scan and text operations.
class cNodePopulaterPeer {
 public:
  static double GetFolderSize(cNodePopulater& p, const QString& folder, bool& hasSubFolders) {
    return p.GetFolderSize(folder, hasSubFolders);
  }
  static std::int32_t GetSubFolders(cNodePopulater& p, const QString& folder, QStringList& names) {
    return p.GetSubFolders(folder, names);
  }
  static void SortNames(QStringList& names, std::int32_t first, std::int32_t last) {
    cNodePopulater::SortNames(names, first, last);
  }
  static QString FormatSize(double size) { return cNodePopulater::FormatSize(size); }
  static QString GetFolderName(const QString& path) { return cNodePopulater::GetFolderName(path); }
  // The leading :: is needed: inside this class the plain name means this method, not the type.
  static ::FolderInfo& FolderInfo(cNodePopulater& p) { return p.colFolderInfo; }
  static PopulatedFolders& Populated(cNodePopulater& p) { return p.colPopulated; }
  static bool PopulateFromRecords(cNodePopulater& p, const QString& folder) { return p.PopulateFromRecords(folder); }
};
