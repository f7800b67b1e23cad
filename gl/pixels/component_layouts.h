// Where each RGBA component of a colour format lies among the format's own
// components: an input position, or -1 for a component the format lacks.
// The expansions to RGBA and the colour transfers read the same layouts.
#pragma once
#include <cstdint>

namespace pixel_layouts {
struct ComponentLayout {
  int8_t inputs;
  int8_t from[4];
};

inline constexpr ComponentLayout kRed{1, {0, -1, -1, -1}};
inline constexpr ComponentLayout kGreen{1, {-1, 0, -1, -1}};
inline constexpr ComponentLayout kBlue{1, {-1, -1, 0, -1}};
inline constexpr ComponentLayout kAlpha{1, {-1, -1, -1, 0}};
inline constexpr ComponentLayout kRgb{3, {0, 1, 2, -1}};
inline constexpr ComponentLayout kBgr{3, {2, 1, 0, -1}};
inline constexpr ComponentLayout kLuminance{1, {0, 0, 0, -1}};
inline constexpr ComponentLayout kLuminanceAlpha{2, {0, 0, 0, 1}};
inline constexpr ComponentLayout kRedAlpha{2, {0, -1, -1, 1}};
inline constexpr ComponentLayout kIntensity{1, {0, 0, 0, 0}};
inline constexpr ComponentLayout kAbgr{4, {3, 2, 1, 0}};
inline constexpr ComponentLayout kBgra{4, {2, 1, 0, 3}};
inline constexpr ComponentLayout kRgba{4, {0, 1, 2, 3}};
}  // namespace pixel_layouts
