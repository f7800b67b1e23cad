// The depth-test stages: each compares the depth of every covered pixel with
// the depth buffer under its function, writes the passing pixels' depth when
// it writes, and calls afterDepthStage with the passing pixels (without the
// stencil test only when some pass). The member of an entry is
// __glDepthTestSpanlet<K> for the entry's reduced key K.
#pragma once
#include "pick_arrays.h"

namespace spanlet {

// GL_NEVER without the stencil test ends the chain (the empty procedure);
// with it, one member for every width and write passes no pixel on (key
// 0x20). GL_ALWAYS without writes touches nothing and passes the mask on as
// it came, also an empty one: one member (key 0x07) for both widths and
// stencil modes.
constexpr ReducedKey reduceDepthKey(uint32_t index) {
  const uint32_t func = index & DepthIndexFuncMask;
  if (func == 0) return (index & DepthIndexStencil) ? memberKey(0, DepthIndexStencil) : kEmptyMember;
  if (func == 7 && !(index & DepthIndexWrite)) return memberKey(0, 7);
  return memberKey(0, index);
}

}  // namespace spanlet

template <uint32_t Key>
void __glDepthTestSpanlet(uint32_t mask, SpanletRecord* record);
