/*
 * Whole splits a value into its floor and the rest above it and decides by the rest; Int16 narrows
 * that result, while Saturate16 only clamps, an int having nothing to round.
 */
#include "Nearest.h"

#include <cmath>
#include <limits>
#include <stdexcept>

long double Nearest::Whole(long double value) {
  const long double below = std::floor(value);
  const long double rest = value - below;
  if (rest > 0.5L) {
    return below + 1;
  }
  if (rest < 0.5L) {
    return below;
  }
  // Halfway: 2.5 gives 2, 3.5 gives 4, and -2.5, whose floor is -3, gives -2. An infinity also
  // gets here, its rest being NaN, and stays infinite.
  return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

std::int16_t Nearest::Int16(long double value) {
  // NaN would fail both range comparisons below and reach the cast.
  if (std::isnan(value)) {
    throw std::domain_error("no nearest integer to NaN");
  }
  constexpr long double lowest = std::numeric_limits<std::int16_t>::min();
  constexpr long double highest = std::numeric_limits<std::int16_t>::max();
  // Checked before converting: a float outside the target range has no defined conversion.
  const long double whole = Whole(value);
  // Infinities end at these bounds too.
  if (whole <= lowest) {
    return std::numeric_limits<std::int16_t>::min();
  }
  if (whole >= highest) {
    return std::numeric_limits<std::int16_t>::max();
  }
  return static_cast<std::int16_t>(whole);
}

std::int16_t Nearest::Saturate16(int value) {
  if (value < std::numeric_limits<std::int16_t>::min()) {
    return std::numeric_limits<std::int16_t>::min();
  }
  if (value > std::numeric_limits<std::int16_t>::max()) {
    return std::numeric_limits<std::int16_t>::max();
  }
  return static_cast<std::int16_t>(value);
}
