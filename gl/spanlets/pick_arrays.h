// Building a family's pick array at compile time: entry i of format F is
// Family::member<F, i>(), the member of the entry's reduced key or null.
#pragma once
#include <array>
#include <utility>
#include "spanlet_picks.h"

namespace spanlet {

template <class Family, int32_t Format, uint32_t... I>
constexpr std::array<SpanletProc, sizeof...(I)> pickArray(std::integer_sequence<uint32_t, I...>) {
  return {Family::template member<Format, I>()...};
}

template <class Family, int32_t Format, uint32_t Count>
inline constexpr std::array<SpanletProc, Count> kPickArray =
    pickArray<Family, Format>(std::make_integer_sequence<uint32_t, Count>{});

template <class Family, int32_t Format, uint32_t Count>
constexpr SpanletPickArray pickArrayOf() {
  return {kPickArray<Family, Format, Count>.data(), Count};
}

}  // namespace spanlet
