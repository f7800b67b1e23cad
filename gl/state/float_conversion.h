// Float-to-integer conversions that never overflow: values beyond the
// integer range saturate, NaN gives 0.
#pragma once
#include <climits>
#include <cmath>
#include <cstdint>

inline int32_t __glTruncateToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int32_t>(v);
}

// Rounds half away from zero.
inline int32_t __glRoundToInt(double v) { return __glTruncateToInt(v >= 0.0 ? v + 0.5 : v - 0.5); }

inline int32_t __glFloorToInt(double v) { return __glTruncateToInt(std::floor(v)); }

// Clamps to [lo, hi]; NaN gives lo.
template <class T>
inline T __glClampRange(T v, T lo, T hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}
