// The state that glGet* of a state name does not answer: lights,
// materials, texture objects with their levels and images, texture
// environment and generation, evaluator maps, pixel maps and clip planes,
// read through their own queries into named entries of a snapshot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {
inline std::string hex(const void* data, size_t bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t k = 0; k < bytes; ++k) {
    const uint8_t b = static_cast<const uint8_t*>(data)[k];
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}
void appendObjectState(std::vector<std::string>& entries);
}
