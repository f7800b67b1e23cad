// The register image of a new board context, as the chip receives it, and
// checks of decoded state packets against it.
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "packet_decoder.h"

// The register shadow of a new context, by packet: register numbers, then
// values, as the chip receives them.
struct ExpectedPacket {
  uint32_t registers[4];
  uint32_t values[4];
};
inline const ExpectedPacket kExpectedShadow[21] = {
    {{0x24, 0x2A, 0x2B, 0x00}, {0, 0, 1, 0xF03076}},
    {{0x57, 0x15, 0x93, 0x30}, {1, 0, 0, 0}},
    {{0x8F, 0x57, 0x30, 0x8F}, {0x80, 0, 0, 0}},
    {{0x57, 0x8F, 0x8A, 0x8B}, {0, 0, 0, 0}},
    {{0x23, 0xAE, 0x03, 0x07}, {0, 0, 0, 0}},
    {{0x01, 0x9F, 0x8F, 0x3D}, {0, 1, 0x8034, 0}},
    {{0x57, 0x20, 0x26, 0x27}, {0, 0, 0, 0}},
    {{0xBE, 0xBF, 0x15, 0x15}, {0x600000, 0x600000, 0, 0}},
    {{0x76, 0x71, 0x78, 0x72}, {0, 0, 0, 0xF1606}},
    {{0xF8, 0xF1, 0xF9, 0xF6}, {0x6400, 0, 0, 0}},
    {{0xFE, 0x73, 0x00, 0x76}, {0, 0, 0, 3}},
    {{0x75, 0x15, 0x15, 0x15}, {0x1A010200, 0, 0, 0}},
    {{0x8C, 0x8D, 0x8E, 0x96}, {0, 0xFFFF, 0xFFFF, 0}},
    {{0x97, 0xBE, 0xBF, 0x89}, {0, 0, 0, 0}},
    {{0xA9, 0x8A, 0x8B, 0x15}, {0, 0, 0, 0}},
    {{0x8C, 0x8D, 0x8E, 0x96}, {0, 0xFFFF, 0xFFFF, 0}},
    {{0x97, 0x89, 0xA9, 0x8F}, {0, 0, 0, 0}},
    {{0x9F, 0x8A, 0x8B, 0x15}, {0, 0, 0, 0}},
    {{0xF5, 0xFD, 0xF4, 0xFC}, {0, 0, 0, 0}},
    {{0x76, 0x71, 0x78, 0x72}, {0, 0, 0, 0x21606}},
    {{0x73, 0x00, 0x76, 0x75}, {0, 0, 3, 0x19000200}},
};

// Checks a state packet word for word against shadow packets `first`...:
// the defaults, with 0x40 in registers 0xF6 and 0xFE as every full block sends them.
// `changed` gives the values a context wrote since, by packet and register.
using ChangedRegisters = std::map<std::pair<int, uint32_t>, uint32_t>;
inline void expectShadowPackets(const DecodedPacket& packet, std::vector<int> shadowPackets,
                                const ChangedRegisters& changed = {}) {
  ASSERT_TRUE(packet.isState);
  ASSERT_EQ(packet.registerPackets.size(), shadowPackets.size());
  ASSERT_EQ(packet.size, 5 * shadowPackets.size());
  for (size_t i = 0; i < shadowPackets.size(); ++i) {
    const ExpectedPacket& e = kExpectedShadow[shadowPackets[i]];
    const DecodedRegisterPacket& got = packet.registerPackets[i];
    for (int s = 0; s < 4; ++s) {
      uint32_t value = e.values[s];
      if ((e.registers[s] == 0xF6 && shadowPackets[i] == 9) || (e.registers[s] == 0xFE && shadowPackets[i] == 10))
        value |= 0x40;
      auto it = changed.find({shadowPackets[i], e.registers[s]});
      if (it != changed.end()) value = it->second;
      EXPECT_EQ(got.registers[s], e.registers[s]) << "packet " << shadowPackets[i] << " slot " << s;
      EXPECT_EQ(got.values[s], value) << "packet " << shadowPackets[i] << " register 0x" << std::hex << e.registers[s];
    }
  }
}

inline std::vector<int> packetRange(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

// What validation writes for the GL defaults on a 5:6:5 window under the
// identity modelview, into the packets of the full block: the plane mask,
// raster mode, alpha and blend word, and the general emitter's vertex form
// (8 words, block 1) with its raster operation.
inline ChangedRegisters defaultValidatedRegisters(uint32_t generalBlockWord) {
  return {{{4, 0x07}, 0xFFFFFFFFu},
          {{5, 0x01}, 0x1u},
          {{5, 0x9F}, 0x01000101u},
          {{10, 0x73}, 0x1807u},
          {{10, 0x00}, 0xC4874u},
          {{10, 0x76}, generalBlockWord}};
}
