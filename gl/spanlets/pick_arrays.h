// Building a family's pick arrays at compile time. A family names its key
// reduction and its member template:
//   static constexpr ReducedKey reduce(int32_t format, uint32_t index);
//   template <int32_t F, uint32_t I> static constexpr SpanletProc member();
// and entry i of format F's array is the member of reduce(F, i), the empty
// procedure or null. Entries whose keys reduce alike share one member.
#pragma once
#include <array>
#include <utility>
#include "spanlet_picks.h"

namespace spanlet {

enum class PickEntry { None, Empty, Member };

struct ReducedKey {
  int32_t format;
  uint32_t index;
  PickEntry entry;
};

constexpr ReducedKey kNoMember{0, 0, PickEntry::None};
constexpr ReducedKey kEmptyMember{0, 0, PickEntry::Empty};
constexpr ReducedKey memberKey(int32_t format, uint32_t index) { return {format, index, PickEntry::Member}; }

constexpr bool isRgbStageFormat(int32_t format) {
  return format == PixelFormatRgb332 || format == PixelFormatRgb555 || format == PixelFormatRgb565 ||
         format == PixelFormatXrgb8888;
}

// The format whose members serve every format of the same pixel size where
// only the size matters: 1 for one byte, 4 for two, 10 for four.
constexpr int32_t formatOfPixelSize(int32_t format) {
  const int bytes = pixelBytesOf(format);
  return bytes == 1 ? PixelFormatCi8 : bytes == 2 ? PixelFormatRgb555 : PixelFormatXrgb8888;
}

template <class Family, int32_t Format, uint32_t Index>
constexpr SpanletProc entryOf() {
  constexpr ReducedKey key = Family::reduce(Format, Index);
  if constexpr (key.entry == PickEntry::Empty)
    return &__glEmptyProc;
  else if constexpr (key.entry == PickEntry::None)
    return nullptr;
  else
    return Family::template member<key.format, key.index>();
}

template <class Family, int32_t Format, uint32_t... I>
constexpr std::array<SpanletProc, sizeof...(I)> pickArray(std::integer_sequence<uint32_t, I...>) {
  return {entryOf<Family, Format, I>()...};
}

template <class Family, int32_t Format, uint32_t Count>
inline constexpr std::array<SpanletProc, Count> kPickArray =
    pickArray<Family, Format>(std::make_integer_sequence<uint32_t, Count>{});

template <class Family, int32_t Format, uint32_t Count>
constexpr SpanletPickArray pickArrayOf() {
  return {kPickArray<Family, Format, Count>.data(), Count};
}

// The arrays of formats 1 (CiCount entries), 2, 4, 5 and 10 (Count each).
template <class Family, uint32_t CiCount, uint32_t Count>
constexpr SpanletPicksByFormat picksByFormat() {
  SpanletPicksByFormat picks{};
  picks[PixelFormatCi8] = pickArrayOf<Family, PixelFormatCi8, CiCount>();
  picks[PixelFormatRgb332] = pickArrayOf<Family, PixelFormatRgb332, Count>();
  picks[PixelFormatRgb555] = pickArrayOf<Family, PixelFormatRgb555, Count>();
  picks[PixelFormatRgb565] = pickArrayOf<Family, PixelFormatRgb565, Count>();
  picks[PixelFormatXrgb8888] = pickArrayOf<Family, PixelFormatXrgb8888, Count>();
  return picks;
}

}  // namespace spanlet
