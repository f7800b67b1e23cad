// The specialised span samplers: one template over the stored layout, the
// wrap modes and the filter, instantiated into a table by layout. Each reads
// and blends exactly as the general samplers do.
#include "span_sampler_picks.h"
#include <array>
#include <cstring>
#include <utility>
#include "span_sampler_linear.h"
#include "span_samplers.h"
#include "texel_fetches.h"
#include "texel_layouts.h"

namespace {
using namespace texel_layout;

constexpr GLenum kWraps[3] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE_EXT};
constexpr size_t kMembersPerLayout = 3 * 3 * 2;

// Texel (row, column) of an unbordered level with every byte defined, as
// the general samplers form it, red in the low byte; only GL_CLAMP's linear
// pair can leave the level, and the level's own fetch gives the border
// colour there.
template <class Layout, LevelFetchProc Fetch, bool MayLeave>
[[gnu::always_inline]] inline uint32_t readTexel(const TextureLevel* level, const TextureObject* texture, int32_t row,
                                                 int32_t column) {
  uint8_t texel[4] = {0, 0, 0, 255};
  if constexpr (MayLeave) {
    if (row < 0 || column < 0 || row >= level->innerHeight || column >= level->innerWidth) {
      Fetch(level, texture, row, column, texel);
      return __glTexelWord(texel);
    }
  }
  const uint32_t element = (uint32_t(row) << level->log2Width) + uint32_t(column);
  const uint8_t* stored = level->texels + size_t(element) * Layout::kBytes;
  if constexpr (requires { Layout::word(stored); }) {
    return Layout::word(stored);
  } else {
    Layout::texel(stored, texture, texel);
    return __glTexelWord(texel);
  }
}

template <class Layout, LevelFetchProc Fetch, GLenum WrapS, GLenum WrapT, bool Linear>
void sampleSpecialised(const TextureObject* texture, int32_t, int32_t s, int32_t t, uint8_t* texel) {
  const TextureLevel* level = texture->levels[0];
  // Level 0 given a new image since the pick (glTexImage2D does not pick
  // again, nor does a context sharing the texture) is read the general way.
  if (level->texelFetch != Fetch || texture->baseFormat == GL_INTENSITY) [[unlikely]] {
    (Linear ? __glSampleTexelLinearScaled : __glSampleTexelNearestScaled)(texture, 0, s, t, texel);
    return;
  }
  const int32_t ss = int32_t(uint32_t(s) << level->log2Width), ts = int32_t(uint32_t(t) << level->log2Height);
  if constexpr (Linear) {
    const LinearPair ps = __glLinearPair(ss, level->innerWidth, WrapS);
    const LinearPair pt = __glLinearPair(ts, level->innerHeight, WrapT);
    constexpr bool kMayLeave = WrapS == GL_CLAMP || WrapT == GL_CLAMP;
    __glBlendLinear(readTexel<Layout, Fetch, kMayLeave>(level, texture, pt.i0, ps.i0),
                    readTexel<Layout, Fetch, kMayLeave>(level, texture, pt.i0, ps.i1),
                    readTexel<Layout, Fetch, kMayLeave>(level, texture, pt.i1, ps.i0),
                    readTexel<Layout, Fetch, kMayLeave>(level, texture, pt.i1, ps.i1), ps.position, pt.position, texel);
  } else {
    const int32_t i = __glWrapNearestTexel(ss >> 16, level->innerWidth, WrapS);
    const int32_t j = __glWrapNearestTexel(ts >> 16, level->innerHeight, WrapT);
    const uint32_t word = readTexel<Layout, Fetch, false>(level, texture, j, i);
    std::memcpy(texel, &word, 4);
  }
}

// Member m of a layout: wrap S m / 6, wrap T (m / 2) % 3, linear when m is odd.
template <class Layout, LevelFetchProc Fetch, size_t... M>
constexpr std::array<TexelFilterProc, kMembersPerLayout> membersOf(std::index_sequence<M...>) {
  return {sampleSpecialised<Layout, Fetch, kWraps[M / 6], kWraps[(M / 2) % 3], M % 2 == 1>...};
}

struct LayoutMembers {
  LevelFetchProc plainFetch;
  std::array<TexelFilterProc, kMembersPerLayout> members;
};

// Every layout whose texel bytes depend on the stored texel alone (the
// colour-index layouts read the texture's colour table).
#define LAYOUT(Name) \
  LayoutMembers{__glFetchTexel##Name, membersOf<Name, __glFetchTexel##Name>(std::make_index_sequence<kMembersPerLayout>())}
constexpr LayoutMembers kLayouts[] = {
    LAYOUT(BGRA),     LAYOUT(RGBA),     LAYOUT(RGB),      LAYOUT(L),        LAYOUT(LA),
    LAYOUT(A),        LAYOUT(I),        LAYOUT(RGB565),   LAYOUT(RGB555),   LAYOUT(RGB332),
    LAYOUT(RGBA4444), LAYOUT(ARGB4444), LAYOUT(RGBA5551), LAYOUT(ARGB1555),
};
#undef LAYOUT

int wrapIndex(GLenum wrap) {
  for (int i = 0; i < 3; ++i)
    if (kWraps[i] == wrap) return i;
  return -1;
}
}  // namespace

TexelFilterProc __glPickSpanSampler(const TextureObject* texture, GLenum filter, TexelFilterProc general) {
  if (filter != GL_NEAREST && filter != GL_LINEAR) return general;
  const TextureLevel* level = texture->levels ? texture->levels[0] : nullptr;
  // An intensity texel's alpha is formed from its red byte after the fetch.
  if (!level || texture->texDimension != 2 || texture->baseFormat == GL_INTENSITY) return general;
  const int s = wrapIndex(texture->texParams.wrapS), t = wrapIndex(texture->texParams.wrapT);
  if (s < 0 || t < 0) return general;
  for (const LayoutMembers& layout : kLayouts)
    if (layout.plainFetch == level->texelFetch) return layout.members[size_t(s * 6 + t * 2 + (filter == GL_LINEAR))];
  return general;
}
