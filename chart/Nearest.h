#pragma once

#include <cstdint>

// Rounding of chart coordinates: to the nearest integer, a value exactly halfway going to the
// even neighbour (independent of the floating-point rounding mode).
class Nearest {
 public:
  static long double Whole(long double value);
  // Whole(value) narrowed to 16 bits. Values beyond the 16-bit range saturate at its ends: such
  // a coordinate lies far off any surface, on the same side either way. Throws
  // std::domain_error for NaN.
  static std::int16_t Int16(long double value);
  // The same for a sum or difference already held in an int.
  static std::int16_t Saturate16(int value);
};
