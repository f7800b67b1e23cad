// The pick tables: which entries hold members, which share one, the checked
// lookups, and a walk of every member over random masks in both directions
// that touches only covered pixels and writes back nothing but ditherPtr.
#include <random>
#include <set>
#include "spanlet_harness.h"

namespace {

using namespace spanlet_test;

// Format numbers are also written bare in the tests below: 2, 4, 5 and 10 are these four in order,
// and 1 is colour index.
const int kRgbFormats[] = {PixelFormatRgb332, PixelFormatRgb555, PixelFormatRgb565, PixelFormatXrgb8888};

TEST(PickTables, StoreEntries) {
  for (int f : kRgbFormats)
    for (uint32_t i = 0; i < kStoreIndexCount; ++i) {
      SCOPED_TRACE(testing::Message() << f << " 0x" << std::hex << i);
      const SpanletProc e = __glPickStoreSpanlet(f, i);
      // Bits 0x60 choose the group, bits 0x0F the operation or blend pair, and bit 0x10 is
      // dithering. Group 0x40 repeats group 0x00 entry by entry, so it adds no members to the
      // counts below, and group 0x60 is filled only for the fast blend pairs.
      const uint32_t group = i & 0x60, op = i & 0x0F;
      if (group == 0x20) { EXPECT_EQ(e, nullptr); }
      if (group == 0x00) { EXPECT_NE(e, nullptr); }
      if (group == 0x40) { EXPECT_EQ(e, __glPickStoreSpanlet(f, i - 0x40)); }
      if (group == 0x60) { EXPECT_EQ(e != nullptr, isFastBlendPair(op)); }
      // Numbered from GL_CLEAR, these four are CLEAR, NOOP, INVERT and SET, whose result does not
      // depend on the source colour. Dithering and the channel layout therefore cannot matter,
      // only the pixel size.
      const bool wholePixel = (group == 0x00 || group == 0x40) && (op == 0 || op == 5 || op == 10 || op == 15);
      if (wholePixel) {
        EXPECT_EQ(e, __glPickStoreSpanlet(f, op));   // dithering makes no difference
        // Formats 1 and 2 share the 8-bit members, 4 and 5 the 16-bit ones. Formats 4 and 10 map
        // to themselves, so for them the next check repeats the one above.
        const int sameSize = f == 2 ? 1 : f == 5 ? 4 : f;
        EXPECT_EQ(e, __glPickStoreSpanlet(sameSize, op));
      }
    }
  // Members of each format's own: 12 logic operations, dithered or not, and
  // the 5 blend pairs, dithered or not; the 32-bit format never dithers.
  for (int f : kRgbFormats) {
    // A set counts each member once however many keys lead to it. Erasing the four shared
    // operations leaves 16 - 4 = 12 logic operations, doubled to 24 where dithered members are
    // distinct.
    std::set<SpanletProc> own;
    for (uint32_t i = 0; i < kStoreIndexCount; ++i)
      if (SpanletProc e = __glPickStoreSpanlet(f, i)) own.insert(e);
    for (uint32_t op : {0u, 5u, 10u, 15u}) own.erase(__glPickStoreSpanlet(f, op));
    EXPECT_EQ(own.size(), f == 10 ? 12u + 5u : 24u + 10u) << f;
  }
  // Colour index: every operation, dithered or not; the four whole-byte
  // operations share their undithered members with 3:3:2.
  std::set<SpanletProc> ci;
  for (uint32_t i = 0; i < kStoreIndexCountCi8; ++i) {
    const SpanletProc e = __glPickStoreSpanlet(1, i);
    ASSERT_NE(e, nullptr) << i;
    const uint32_t op = i & 15;
    if (op == 0 || op == 5 || op == 10 || op == 15) {
      EXPECT_EQ(e, __glPickStoreSpanlet(1, op));
      EXPECT_EQ(e, __glPickStoreSpanlet(2, op));
    }
    ci.insert(e);
  }
  // The 4 shared operations count once each, the other 12 once plain and once dithered: 28
  // members.
  EXPECT_EQ(ci.size(), 4u + 2u * 12u);
}

// Whether a colour-stage key has a member: no texture, the environments of
// the texture codes, and the alpha-writing keys of intensity BLEND and the
// alpha-only codes.
bool colorStageHasMember(uint32_t i) {
  // The mask drops bit 0 (alpha writing) and bit 1 (shading), so one case stands for four keys.
  // Eight full codes give 32 keys and the three alpha-only codes give 2 each, 38 in all.
  switch (i & 0x3C) {
    case 0x00: case 0x04: case 0x0C: case 0x10: case 0x24: case 0x28: case 0x2C: case 0x30: return true;
    case 0x34: case 0x38: case 0x3C: return (i & 0x01) != 0;
    default: return false;
  }
}

TEST(PickTables, ColorEntries) {
  // Format 7 uses the very same table as format 10, so the loop below leaves it out; counting it
  // would add no members.
  EXPECT_EQ(ColorSpanletPicks[7].entries, ColorSpanletPicks[10].entries);
  std::set<SpanletProc> all;
  for (int f : {2, 4, 5, 10})
    for (uint32_t i = 0; i < kColorIndexCount; ++i) {
      const SpanletProc e = __glPickColorSpanlet(f, i);
      EXPECT_EQ(e != nullptr, colorStageHasMember(i)) << f << " " << i;
      // REPLACE does not look at the shading, unless it keeps the shaded alpha.
      if ((i & 0x1C) == 0x04 && (i & 0x02) && (i & 0x21) != 0x01) { EXPECT_EQ(e, __glPickColorSpanlet(f, i & ~0x02u)) << f << " " << i; }
      if (e) all.insert(e);
    }
  // Of the 38 filled keys, 0x06, 0x26 and 0x27 share the member of the key without bit 1, which
  // leaves 35. Key 0x07 keeps its own because it needs the shaded alpha. The factor 4 requires
  // that no two of these formats share a member.
  EXPECT_EQ(all.size(), 4u * 35u);
}

TEST(PickTables, ColorStoreEntries) {
  EXPECT_EQ(__glPickColorStoreSpanlet(2, 0x00), __glPickColorStoreSpanlet(1, 0x00));
  EXPECT_EQ(__glPickColorStoreSpanlet(4, 0x00), __glPickColorStoreSpanlet(5, 0x00));
  std::set<SpanletProc> all;
  for (int f : kRgbFormats)
    for (uint32_t i = 0; i < kColorIndexCount; ++i) {
      SCOPED_TRACE(testing::Message() << f << " 0x" << std::hex << i);
      const SpanletProc e = __glPickColorStoreSpanlet(f, i);
      // This range must be tested first: keys 0x38 to 0x3F also match the 0x18 and 0x1C patterns
      // below, which expect null. Here the entry is the empty procedure, so a caller can tell
      // "nothing to draw" from "no member".
      if (i >= 0x38)
        EXPECT_EQ(e, SpanletProc(__glEmptyProc));
      else if ((i & 0x3C) == 0x00 || (i & 0x3C) == 0x20)
        EXPECT_EQ(e, __glPickColorStoreSpanlet(f, i & 0x03));
      else if ((i & 0x1C) == 0x18 || (i & 0x1C) == 0x1C || (i & 0x3C) == 0x08)
        EXPECT_EQ(e, nullptr);
      else
        EXPECT_NE(e, nullptr);   // the textured keys
      // Only the untextured keys are counted: 4 formats with 4 keys make 16, less one because
      // 5:5:5 and 5:6:5 share their flat store, hence 15.
      if (e && (i & 0x3C) == 0x00) all.insert(e);
    }
  EXPECT_EQ(all.size(), 3u + 4u * 3u);   // a flat store per pixel size, 3 shaded members per format
  // Colour index: the nine members of its table, GL_MODULATE (0x0C-0x0F) none.
  std::set<SpanletProc> ci;
  for (uint32_t i = 0; i < kColorIndexCountCi8; ++i) {
    const SpanletProc e = __glPickColorStoreSpanlet(1, i);
    EXPECT_EQ(e == nullptr, i >= 0x0C) << i;
    if ((i & 0x0C) == 0x04) { EXPECT_EQ(e, __glPickColorStoreSpanlet(1, 0x04)) << i; }
    if (e) ci.insert(e);
  }
  // Keys 0x00 to 0x0B are filled, and 0x04 to 0x07 share one member: 12 - 3 = 9.
  EXPECT_EQ(ci.size(), 9u);
}

TEST(PickTables, ColorIndexColorEntries) {
  // Colour stages do not dither: 0x00/0x01, 0x02/0x03, 0x04-0x07, 0x08/0x09
  // and 0x0A/0x0B share members; GL_MODULATE has none.
  const uint32_t memberOf[12] = {0, 0, 2, 2, 4, 4, 4, 4, 8, 8, 10, 10};
  std::set<SpanletProc> ci;
  for (uint32_t i = 0; i < kColorIndexCountCi8; ++i) {
    const SpanletProc e = __glPickColorSpanlet(1, i);
    if (i >= 0x0C) {
      EXPECT_EQ(e, nullptr) << i;
      continue;
    }
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e, __glPickColorSpanlet(1, memberOf[i])) << i;
    ci.insert(e);
  }
  EXPECT_EQ(ci.size(), 5u);
  EXPECT_EQ(__glPickColorSpanlet(1, kColorIndexCountCi8), nullptr);   // GL_BLEND's code 0x10
}

TEST(PickTables, DepthEntries) {
  std::set<SpanletProc> members;
  for (uint32_t i = 0; i < kDepthTestIndexCount; ++i) {
    const SpanletProc e = __glPickDepthTestSpanlet(i);
    ASSERT_NE(e, nullptr);
    const uint32_t func = i & 7;
    // Function 0 without stencil passes nothing and has no side effect, so it needs no member.
    // With stencil it does need one, but neither depth width nor depth writing matters, so its
    // four keys share one. Function 7 without depth writes is shared likewise, with or without
    // stencil.
    if (func == 0 && !(i & DepthIndexStencil)) { EXPECT_EQ(e, SpanletProc(__glEmptyProc)) << i; }
    if (func == 0 && (i & DepthIndexStencil)) { EXPECT_EQ(e, __glPickDepthTestSpanlet(0x20)) << i; }
    if (func == 7 && !(i & DepthIndexWrite)) { EXPECT_EQ(e, __glPickDepthTestSpanlet(0x07)) << i; }
    if (e != SpanletProc(__glEmptyProc)) members.insert(e);
  }
  // Three function bits and three flags make 64 keys. Four are empty, and two groups of four keys
  // share one member each: 64 - 4 - 3 - 3 = 54.
  EXPECT_EQ(members.size(), 54u);
}

TEST(PickTables, LookupsAreChecked) {
  // The format is signed, so the lookups must reject negative values as well as gaps and values
  // past the end. Format 7 is not in this list because it has tables of its own to look in.
  for (int f : {-1, 0, 3, 6, 8, 9, 11, 12, 13, 14, 15, 1000}) {
    EXPECT_EQ(__glPickStoreSpanlet(f, 3), nullptr) << f;
    EXPECT_EQ(__glPickColorSpanlet(f, 0), nullptr) << f;
    EXPECT_EQ(__glPickColorStoreSpanlet(f, 0), nullptr) << f;
    EXPECT_EQ(__glPickGenericStoreSpanlet(f), nullptr) << f;
  }
  // An index equal to the count is the first one past the table, the value an off-by-one bound
  // would let through.
  EXPECT_EQ(__glPickStoreSpanlet(5, kStoreIndexCount), nullptr);
  EXPECT_EQ(__glPickStoreSpanlet(1, kStoreIndexCountCi8), nullptr);
  EXPECT_EQ(__glPickColorStoreSpanlet(1, kColorIndexCountCi8), nullptr);
  EXPECT_EQ(__glPickColorSpanlet(10, kColorIndexCount), nullptr);
  EXPECT_EQ(__glPickDepthTestSpanlet(kDepthTestIndexCount), nullptr);
  EXPECT_EQ(__glPickDepthTestSpanlet(~0u), nullptr);
  for (int f : {1, 2, 4, 5, 7, 10}) EXPECT_NE(__glPickGenericStoreSpanlet(f), nullptr) << f;
}

// Every member of every table, over random masks, in both directions.
enum class Kind { Store, ColorStage, Depth };

struct Member {
  SpanletProc proc;
  int format;
  int depthBits;
  Kind kind;
  bool generic;
};

// Entries are not deduplicated: a member shared by several keys or formats is run for each of
// them, so a shared store is also tried on every format that lists it.
std::vector<Member> everyMember() {
  std::vector<Member> out;
  for (int f = 0; f < kPixelFormatCount; ++f) {
    auto add = [&](const SpanletPickArray& a, Kind kind) {
      for (uint32_t i = 0; i < a.count; ++i)
        if (a.entries[i]) out.push_back({a.entries[i], f, 16, kind, false});
    };
    add(StoreSpanletPicks[f], Kind::Store);
    add(ColorStoreSpanletPicks[f], Kind::Store);
    add(ColorSpanletPicks[f], Kind::ColorStage);
    if (GenericStoreSpanletPicks[f]) out.push_back({GenericStoreSpanletPicks[f], f, 16, Kind::Store, true});
  }
  // The depth buffer's element size must match the key, since a wide member steps through 32-bit
  // values. The colour format is arbitrary here.
  for (uint32_t i = 0; i < kDepthTestIndexCount; ++i)
    out.push_back({DepthTestSpanletPicks[i], PixelFormatRgb565, (i & DepthIndexWide) ? 32 : 16, Kind::Depth, false});
  return out;
}

void randomize(std::vector<uint8_t>& bytes, std::mt19937& random) {
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
}

// The state is drawn without regard to the member under test, so the checks must hold whatever the
// modes, factors and masks say.
void randomState(RenderingContext* ctx, int format, std::mt19937& random) {
  const GLenum factors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
                            GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                            GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
  const uint32_t bits[] = {RasterDither, RasterLogicOp, RasterBlend, RasterMaskedWrite};
  ctx->rasterModeFlags = format == 1 ? 0u : uint32_t(RasterRgba);
  for (uint32_t b : bits)
    if (random() & 1) ctx->rasterModeFlags |= b;
  if (pixelBytesOf(format) > 2) ctx->rasterModeFlags &= ~RasterDither;
  ctx->blendSrc = factors[random() % 11];
  ctx->blendDst = factors[random() % 11];
  ctx->logicOp = GL_CLEAR + random() % 16;
  // Four-byte pixels are handled apart because shifting a 32-bit one by 32 is undefined. Two bytes
  // give (1 << 16) - 1 = 0xFFFF.
  const uint32_t all = pixelBytesOf(format) == 4 ? ~0u : (1u << (8 * pixelBytesOf(format))) - 1;
  const uint32_t write = static_cast<uint32_t>(random()) & all;
  for (ColorBuffer* b : {&ctx->backBuffer, &ctx->frontBuffer}) {
    b->pixelWriteMask = write;
    // The two masks are complements within the pixel: each bit is either written or kept, and bits
    // above the pixel are in neither.
    b->pixelKeepMask = all & ~write;
  }
}

TEST(PickTables, EveryMemberTouchesOnlyCoveredPixels) {
  // The fixed seed makes each run repeat the same sequence, so a failure can be reproduced.
  std::mt19937 random(8);
  for (const Member& m : everyMember()) {
    for (int round = 0; round < 24; ++round) {
      const int step = round & 1 ? -1 : +1;
      // Anding two random words leaves each bit set with a chance of one in four, which gives
      // masks with many gaps. Rounds 2 to 5 replace it with the first position alone, the last
      // alone, all 32 and none.
      uint32_t mask = static_cast<uint32_t>(random()) & static_cast<uint32_t>(random());
      if (round == 2) mask = 0x80000000u;
      if (round == 3) mask = 0x00000001u;
      if (round == 4) mask = ~0u;
      if (round == 5) mask = 0;
      SpanletHarness h(m.format, m.depthBits);
      randomize(h.back.memory, random);
      randomize(h.depth.memory, random);
      randomize(h.stencil.memory, random);
      randomState(h.ctx, m.format, random);
      randomize(h.front.memory, random);
      const int y = static_cast<int>(random() % SpanletHarness::kHeight);
      // Position 0 is column 16 going right or column 47 going left, so both directions cover
      // columns 16 to 47 and a stray write to either side is noticed.
      h.aim(step > 0 ? 16 : 47, y, step);
      for (Interpolant16* p : {&h.rec.colorIter[0], &h.rec.colorIter[1], &h.rec.colorIter[2], &h.rec.colorIter[3],
                               &h.rec.spanZ, &h.rec.fogIter}) {
        p->value = static_cast<uint32_t>(random());
        // The random shift spreads the slopes from tiny steps to ones that wrap the 32-bit value
        // within a few positions.
        p->slope = static_cast<uint32_t>(random()) >> (random() % 32);
      }
      h.rec.flatPixel = static_cast<uint32_t>(random());
      for (auto& e : h.rec.colorBuf)
        for (uint8_t& b : e) b = static_cast<uint8_t>(random());

      SpanletRecord before;
      // Copying bytes rather than assigning keeps any padding identical, which the whole-record
      // memcmp at the end relies on.
      std::memcpy(&before, &h.rec, sizeof before);
      const std::vector<uint8_t> back = h.back.memory, front = h.front.memory, depth = h.depth.memory,
                                 stencil = h.stencil.memory;
      h.run(m.proc, mask);
      SCOPED_TRACE(testing::Message() << "format " << m.format << " kind " << int(m.kind) << " mask 0x" << std::hex
                                      << mask << " step " << std::dec << step << " proc "
                                      << reinterpret_cast<void*>(m.proc));

      // Only covered pixels of the chunk's row change.
      auto changedOnlyWhereCovered = [&](const Buffer& now, const std::vector<uint8_t>& was) {
        const int bytes = now.desc.bytesPerElement;
        for (size_t k = 0; k < was.size(); ++k) {
          // The check compares contents, so a byte rewritten with its old value goes unnoticed.
          if (now.memory[k] == was[k]) continue;
          const int x = static_cast<int>(k % (SpanletHarness::kWidth * bytes)) / bytes;
          const int row = static_cast<int>(k / (SpanletHarness::kWidth * bytes));
          // Inverts the aim above: going left, column 40 is position 47 - 40 = 7. The range is
          // tested before the mask because columns outside the chunk have no mask bit.
          const int position = step > 0 ? x - 16 : 47 - x;
          ASSERT_EQ(row, y);
          ASSERT_TRUE(position >= 0 && position < 32 && (mask & bit(position))) << "column " << x;
        }
      };
      changedOnlyWhereCovered(h.back, back);
      changedOnlyWhereCovered(h.depth, depth);
      // Not even covered positions may change in these two buffers, unlike the back and depth
      // buffers.
      EXPECT_EQ(h.stencil.memory, stencil);
      EXPECT_EQ(h.front.memory, front);

      // The record: colour stages write the covered colorBuf entries; any
      // stage may move ditherPtr, and only to one past its last position.
      int last = -1;
      for (int i = 0; i < 32; ++i)
        if (mask & bit(i)) last = i;
      // An empty mask leaves last at -1, so the pointer must not move at all; mask 0x80000000
      // gives last 0 and allows an advance of one.
      EXPECT_TRUE(h.rec.ditherPtr == before.ditherPtr || h.rec.ditherPtr == before.ditherPtr + last + 1);
      for (int i = 0; i < 32; ++i)
        if (m.kind != Kind::ColorStage || !(mask & bit(i))) {
          EXPECT_EQ(std::memcmp(h.rec.colorBuf[i], before.colorBuf[i], 4), 0) << i;
        }
      // The colour entries and the dither pointer were judged above, so they are set back to their
      // old values. Everything else must match byte for byte; in particular a member may not leave
      // advanced interpolants in the record.
      SpanletRecord rest;
      std::memcpy(&rest, &h.rec, sizeof rest);
      std::memcpy(rest.colorBuf, before.colorBuf, sizeof rest.colorBuf);
      rest.ditherPtr = before.ditherPtr;
      EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0);

      // Successors get covered pixels only; colour stages the mask itself.
      // Textured stages fetch their texels first, with the mask received.
      std::vector<Call> calls = h.takeCalls();
      if (!calls.empty() && calls.front().slot == SlotTexel) {
        EXPECT_EQ(calls.front(), (Call{SlotTexel, mask}));
        calls.erase(calls.begin());
      }
      for (const Call& c : calls) {
        // A depth stage may thin the mask but never add positions. Stores end the chain, so once
        // the texel fetch is removed they may have made no call.
        EXPECT_EQ(c.mask & ~mask, 0u);
        EXPECT_TRUE(m.kind != Kind::Store);
        if (m.kind == Kind::ColorStage) { EXPECT_EQ(c, (Call{SlotColor, mask})); }
      }
      // The ASSERTs in the lambda leave only the lambda, so this is what stops the walk at the
      // first failing round instead of repeating the failure for the rest.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
