// Channel work unrolled at compile time: the body sees each channel number as
// a constant, so layouts, shifts and byte positions fold into the code.
#pragma once
#include <type_traits>
#include <utility>

namespace spanlet {

template <int N, class Body>
[[gnu::always_inline]] inline void forEachChannel(Body&& body) {
  [&]<int... C>(std::integer_sequence<int, C...>) {
    (body(std::integral_constant<int, C>{}), ...);
  }(std::make_integer_sequence<int, N>{});
}

}  // namespace spanlet
