// Texel bytes as floats, i × (1/255 as a float): one table for every context,
// because a texture shared between contexts outlives the one that made it.
#pragma once
#include <array>
#include <cstdint>

inline constexpr std::array<float, 256> kTexelByteToFloat = [] {
  std::array<float, 256> t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = float(i) * (1.0f / 255.0f);
  return t;
}();
