#pragma once

#include <QVariant>

#include <cstdint>
#include <optional>

// Conversions of stored property values into the control's field types. Each gives nothing
// when the value cannot be converted or lies outside the target's range, so that the caller
// can skip the step. Text holding a number converts like the number.

// A boolean: true/false, numbers (non-zero is true) and the texts "True"/"False" (any case).
std::optional<bool> ToBoolean(const QVariant& value);
// Whole numbers from numbers, booleans (true is -1) or numeric text. A fraction goes to the
// nearest integer, halves to the even neighbour; the result must fit the target type.
std::optional<std::uint8_t> ToByte(const QVariant& value);
std::optional<std::int16_t> ToInt16(const QVariant& value);
std::optional<std::int32_t> ToInt32(const QVariant& value);
// The nearest 16- or 32-bit integer to `value` (halves to even), nothing when out of range or NaN.
std::optional<std::int16_t> RoundToInt16(double value);
std::optional<std::int32_t> RoundToInt32(double value);
// Whether two stored values are the same: numbers compare by value, also against numeric
// text ("1" equals 1), and otherwise the values must be equal and of one kind.
bool SameStoredValue(const QVariant& a, const QVariant& b);
