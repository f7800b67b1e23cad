// The register shadow's initial image and access to its values by register
// number.
#pragma once
#include <cstdint>
#include "rendering_context.h"

constexpr uint32_t kFillerRegister = 0x15;

// The value of register `reg` in a packet laid out as the chip reads it
// (register word, then four values); null when the packet lacks it.
inline uint32_t* __glPacketRegister(uint32_t* packetWords, uint32_t reg) {
  for (int i = 0; i < 4; ++i)
    if (((packetWords[0] >> (8 * i)) & 0xFF) == reg) return packetWords + 1 + i;
  return nullptr;
}
inline uint32_t* __glShadowRegister(RegisterStatePacket& packet, uint32_t reg) {
  return __glPacketRegister(&packet.registers, reg);
}

// The register numbers and defaults of a new board context.
void __glInitRegisterShadow(RenderingContext* ctx);
// Board words of a new context: the register shadow, the command-buffer
// bookkeeping (no buffer until the first reservation), the mode bits and
// the texture-unit words.
void __glInitBoardContextState(RenderingContext* ctx);
