// The 416 point-sampled texel fetches: one template over the key, which
// makes the width, the squareness, the frame, the texel layout, the palette
// use and the record size constants of each member.
#include "point_sampled_fetches.h"
#include <utility>
#include "rendering_context.h"
#include "span_fixed_point.h"

namespace {
// Decodes a key at compile time. Key 0x3E1, for example, means width 16, not square, affine, RGBA
// records with alpha, and one-byte indexes into four-byte palette entries.
template <uint32_t Key>
struct FetchShape {
  // The three width bits cover widths 8 to 1024.
  static constexpr uint32_t kLog2Width = (Key & TexelKeyWidthMask) + 3;
  static constexpr uint32_t kWidth = 1u << kLog2Width;
  static constexpr bool kSquare = Key & TexelKeySquare;
  static constexpr bool kPerspective = Key & TexelKeyPerspective;
  static constexpr bool kRgba = Key & TexelKeyRgba;
  static constexpr bool kIndexLevel = Key & TexelKeyIndexLevel;
  static constexpr bool kAlpha = Key & TexelKeyAlpha;
  static constexpr uint32_t kFormat = Key >> TexelKeyFormatShift;   // 0 L, 1 RGB, 2 LA, 3 RGBA
  // Bytes of a level texel, of a palette entry (palette blocks) and of a record.
  static constexpr uint32_t kTexelBytes = kIndexLevel ? 1 : kFormat == 0 ? 1 : kFormat == 1 ? 3 : kFormat == 2 ? 2 : 4;
  static constexpr uint32_t kEntryBytes = kFormat == 0 ? 1 : kFormat == 1 ? 3 : kFormat == 2 ? 2 : 4;
  // An index level without the RGBA bit (block 0x080) skips the palette: its raw index is the
  // record.
  static constexpr bool kPalette = kRgba && kIndexLevel;
  static constexpr uint32_t kRecordBytes = !kRgba ? 1 : kAlpha ? 4 : 3;
};

inline uint32_t fix(float x) { return __glFixed16(double(x)); }
inline float reciprocal(float q) { return __glPerspectiveReciprocal(q); }

// The palette of the unit-0 texture: entries past the colour table, or a
// texture without one, read as zeros.
struct Palette {
  const uint8_t* entries;
  uint32_t count;
};

// Four bytes, enough for the largest palette entry.
const uint8_t kZeroEntry[4] = {};

// With no usable palette the count is 0, so writeTexel's index test always fails and the null
// pointer is not read.
template <uint32_t EntryBytes>
Palette paletteOf(const SpanletRecord* record) {
  const TextureObject* texture = record->spanContext->currentTexture[0];
  if (!texture || !texture->palette || texture->colorTable.tableWidth <= 0) return {nullptr, 0};
  uint32_t count = uint32_t(texture->colorTable.tableWidth);
  // Keeps only whole entries that fit the stored bytes: 256 entries of 3 bytes over 300 stored
  // bytes become 100.
  if (count * EntryBytes > texture->colorTable.paletteBytes) count = texture->colorTable.paletteBytes / EntryBytes;
  return {texture->palette, count};
}

// Writes one record and returns the place of the next. Only luminance-alpha and RGBA blocks carry
// the alpha bit, so e[1] and e[3] exist wherever they are read.
template <uint32_t Key>
inline uint8_t* writeTexel(const uint8_t* texel, const Palette& palette, uint8_t* out) {
  using F = FetchShape<Key>;
  if constexpr (!F::kRgba) {
    *out = texel[0];
    return out + 1;
  } else {
    const uint8_t* e = texel;
    if constexpr (F::kPalette) e = texel[0] < palette.count ? palette.entries + texel[0] * F::kEntryBytes : kZeroEntry;
    if constexpr (F::kFormat == 0 || F::kFormat == 2) {
      out[0] = out[1] = out[2] = e[0];
      if constexpr (F::kAlpha) out[3] = e[1];
    } else {
      out[0] = e[0], out[1] = e[1], out[2] = e[2];
      if constexpr (F::kAlpha) out[3] = e[3];
    }
    return out + F::kRecordBytes;
  }
}

// The affine loop over `count` positions from bit `first` down (bit 31 is
// position 0); it stops after the last covered position.
template <uint32_t Key>
uint8_t* walk(uint32_t mask, int first, int count, uint32_t s, uint32_t t, uint32_t ds, uint32_t dt,
              const SpanletRecord* record, const Palette& palette, uint8_t* out) {
  using F = FetchShape<Key>;
  const uint8_t* base = record->texBase;
  // The mask is (height - 1) × width, which picks out row bits already multiplied by the width;
  // this relies on a power-of-two height. With width 8 and height 4 it is 24: t = 2.5 (0x28000)
  // shifted right by 13 gives 20, masked to 16, the start of row 2.
  const uint32_t rowMask = F::kSquare ? (F::kWidth * F::kWidth - F::kWidth)
                                      : (uint32_t(record->texHeight) * F::kWidth - F::kWidth);
  for (int p = first; p < first + count; ++p) {
    const uint32_t bit = 0x80000000u >> p;
    // bit | (bit - 1) stands for this position and all later ones, so the loop ends once none of
    // them is covered.
    if (!(mask & (bit | (bit - 1)))) break;
    // Uncovered positions write no record but still step s and t; the records are therefore
    // packed, one for each covered position.
    if (mask & bit) {
      const uint32_t column = (s >> 16) & (F::kWidth - 1);
      const uint32_t rowOffset = rowMask & (t >> (16 - F::kLog2Width));
      out = writeTexel<Key>(base + size_t(rowOffset + column) * F::kTexelBytes, palette, out);
    }
    s += ds;
    t += dt;
  }
  return out;
}

// Affine members walk all 32 positions with the record's own slopes. Perspective members divide by
// q only at the ends of each 16-position half and step linearly between, overwriting the record's
// texS and texT slopes as they go.
template <uint32_t Key>
void fetchTexels(uint32_t mask, SpanletRecord* record) {
  using F = FetchShape<Key>;
  Palette palette{nullptr, 0};
  if constexpr (F::kPalette) palette = paletteOf<F::kEntryBytes>(record);
  uint8_t* out = record->texelBuf;
  if constexpr (!F::kPerspective) {
    walk<Key>(mask, 0, 32, record->texS.value, record->texT.value, record->texS.slope, record->texT.slope, record,
              palette, out);
  } else {
    float q = record->texQ.value, sq = record->texSQ.value, tq = record->texTQ.value;
    float r = reciprocal(q);
    float s0 = sq * r, t0 = tq * r;
    for (int half = 0; half < 2; ++half) {
      // The low 16 mask bits are positions 16 to 31; with none set, the second half's division is
      // skipped.
      if (half == 1 && !(mask & 0xFFFFu)) break;
      q += record->texQ.halfChunkSlope;
      sq += record->texSQ.halfChunkSlope;
      tq += record->texTQ.halfChunkSlope;
      r = reciprocal(q);
      const float s1 = sq * r, t1 = tq * r;
      // 0.0625 is 1/16, the share of one position: s going from 2.0 to 10.0 over the half steps by
      // 0.5, or 0x8000.
      record->texS.slope = fix((s1 - s0) * 0.0625f);
      record->texT.slope = fix((t1 - t0) * 0.0625f);
      out = walk<Key>(mask, half * 16, 16, fix(s0), fix(t0), record->texS.slope, record->texT.slope, record, palette,
                      out);
      // The end of one half is the start of the next, which saves a division and leaves no jump
      // between them.
      s0 = s1, t0 = t1;
    }
  }
}

// The discarded branch is not instantiated, so keys outside the thirteen blocks cost no code. Each
// block has 32 members, from the five low key bits.
template <uint32_t Key>
constexpr SpanletProc memberFor() {
  if constexpr (isTexelFetchBlock(Key & TexelKeyBlockMask))
    return fetchTexels<Key>;
  else
    return nullptr;
}

// The sequence runs upward from 0, so a procedure's index in the table is its key.
template <uint32_t... Keys>
constexpr std::array<SpanletProc, kTexelFetchKeyCount> makePicks(std::integer_sequence<uint32_t, Keys...>) {
  return {memberFor<Keys>()...};
}

// Names: 16 characters and the terminator.
struct MemberName {
  char text[19];
};

// Fifteen prefix characters, three digits and the terminator fill the 19 bytes: key 0x3E1 becomes
// __glFetchTexels3E1. Empty keys get a name too, which __glTexelFetchName withholds.
constexpr std::array<MemberName, kTexelFetchKeyCount> makeNames() {
  std::array<MemberName, kTexelFetchKeyCount> names{};
  constexpr char kPrefix[] = "__glFetchTexels";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (uint32_t key = 0; key < kTexelFetchKeyCount; ++key) {
    char* n = names[key].text;
    for (int i = 0; i < 15; ++i) n[i] = kPrefix[i];
    n[15] = kHex[(key >> 8) & 15], n[16] = kHex[(key >> 4) & 15], n[17] = kHex[key & 15], n[18] = 0;
  }
  return names;
}

constexpr std::array<MemberName, kTexelFetchKeyCount> kNames = makeNames();
}  // namespace

const std::array<SpanletProc, kTexelFetchKeyCount> TexelFetchPicks =
    makePicks(std::make_integer_sequence<uint32_t, kTexelFetchKeyCount>{});

// The range test must come first, as it guards the table lookup. The string is static, so the
// caller does not free it.
const char* __glTexelFetchName(uint32_t key) {
  return key < kTexelFetchKeyCount && TexelFetchPicks[key] ? kNames[key].text : nullptr;
}
