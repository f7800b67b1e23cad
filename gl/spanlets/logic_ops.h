// The sixteen logic operations on whole pixels, numbered as the operation
// minus GL_CLEAR. Bits above the pixel come out as they fall; the store keeps
// the pixel's own bytes.
#pragma once
#include <cstdint>

namespace spanlet {

enum LogicOpIndex : uint32_t {
  LogicClear = 0,
  LogicAnd,
  LogicAndReverse,
  LogicCopy,
  LogicAndInverted,
  LogicNoop,
  LogicXor,
  LogicOr,
  LogicNor,
  LogicEquiv,
  LogicInvert,
  LogicOrReverse,
  LogicCopyInverted,
  LogicOrInverted,
  LogicNand,
  LogicSet,
};

constexpr uint32_t applyLogicOp(uint32_t op, uint32_t s, uint32_t d) {
  switch (op & 15) {
    case LogicClear: return 0;
    case LogicAnd: return s & d;
    case LogicAndReverse: return s & ~d;
    case LogicCopy: return s;
    case LogicAndInverted: return ~s & d;
    case LogicNoop: return d;
    case LogicXor: return s ^ d;
    case LogicOr: return s | d;
    case LogicNor: return ~(s | d);
    case LogicEquiv: return ~(s ^ d);
    case LogicInvert: return ~d;
    case LogicOrReverse: return s | ~d;
    case LogicCopyInverted: return ~s;
    case LogicOrInverted: return ~s | d;
    case LogicNand: return ~(s & d);
    default: return ~0u;
  }
}

// The operations whose result does not depend on the source.
constexpr bool isWholePixelOp(uint32_t op) {
  return op == LogicClear || op == LogicNoop || op == LogicInvert || op == LogicSet;
}

}  // namespace spanlet
