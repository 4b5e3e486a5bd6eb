#pragma once

#include <QColor>
#include <QPalette>
#include <QStringView>

#include <optional>

#include "OleColor.h"

// The Qt colour of a stored colour value: 0x00BBGGRR, or 0x80000000 plus a system colour
// index 0 to 24, looked up in `palette`. Nothing for any other value (an invalid colour).
std::optional<QColor> ToQColor(OleColor colour, const QPalette& palette);

// A colour text "&HRRGGBB" (the prefix optional, any letter case) read as red, green, blue.
// Nothing when it does not hold exactly six hexadecimal digits.
std::optional<QColor> ParseColourText(QStringView text);
