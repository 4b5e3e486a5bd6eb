#pragma once

#include <QString>

// A folder name as the tree, the list, the legend and the folder label show it: between a
// first-strong isolate and its closing mark.
inline QString Iso(const QString& name) { return QChar(u'\u2068') + name + QChar(u'\u2069'); }
