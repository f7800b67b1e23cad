// Single-texel fetches: one stored texel of a level as bytes red, green,
// blue, alpha. One template over the storage layout and the border case;
// each layout writes only the bytes it defines.
#include "texel_fetches.h"
#include "texel_layouts.h"

namespace {
// Turns a row and column of a texture level into texel bytes, through a pair of fetch functions
// per storage layout. The plain fetch answers coordinates outside the level with the border
// colour, while the bordered one reads the border texels stored around the image. Both pass the
// texel's address to the layout, and the index layouts come back here to look up the colour table.
const uint8_t kZeroEntry[4] = {0, 0, 0, 0};
}  // namespace

void __glWritePaletteTexel(const TextureObject* t, uint32_t v, uint8_t* out) {
  if (t->baseFormat == GL_COLOR_INDEX) {
    // The low byte of the index goes out as it is: index 300 becomes 44.
    out[0] = uint8_t(v);
    return;
  }
  const uint32_t size = __glPaletteEntrySize(t->paletteBaseFormat);
  // A texture without a colour table, or an index past its entries, reads zeros.
  const bool inTable = t->palette && size && v < uint32_t(t->colorTable.tableWidth) &&
                       (v + 1) * size <= t->colorTable.paletteBytes;
  // An RGB table has 3-byte entries, so index 2 reads bytes 6 to 8 and needs paletteBytes of at
  // least 9. The zero entry has 4 bytes because the RGBA case reads e[3].
  const uint8_t* e = inTable ? t->palette + v * size : kZeroEntry;
  switch (t->paletteBaseFormat) {
    case GL_ALPHA: out[3] = e[0]; break;
    case GL_RGB: out[0] = e[0], out[1] = e[1], out[2] = e[2]; break;
    case GL_RGBA: out[0] = e[0], out[1] = e[1], out[2] = e[2], out[3] = e[3]; break;
    case GL_LUMINANCE: out[0] = out[1] = out[2] = e[0]; break;
    case GL_LUMINANCE_ALPHA: out[0] = out[1] = out[2] = e[0], out[3] = e[1]; break;
    case GL_INTENSITY: out[0] = out[1] = out[2] = out[3] = e[0]; break;
    default: break;
  }
}

namespace {
using namespace texel_layout;

template <class Layout>
void fetchPlain(const TextureLevel* level, const TextureObject* t, int32_t row, int32_t column, uint8_t* out) {
  if (row < 0 || column < 0 || row >= level->innerHeight || column >= level->innerWidth) {
    Layout::border(t->texParams.borderColor, t, out);
    return;
  }
  // The shift stands for a multiplication by the width, so it holds only for power-of-two widths.
  // At width 8, row 2 and column 5 give element 21.
  const uint32_t element = (uint32_t(row) << level->log2Width) + uint32_t(column);
  Layout::texel(level->texels + size_t(element) * Layout::kBytes, t, out);
}

template <class Layout>
void fetchBordered(const TextureLevel* level, const TextureObject* t, int32_t row, int32_t column, uint8_t* out) {
  // The stored width counts the border, so row -1, column -1 is element 0; with a stored width of
  // 6, row 0, column 0 is element 7. Nothing is checked here: the caller keeps coordinates within
  // one texel of the inner image.
  const int32_t element = (row + 1) * level->levelSize[0] + column + 1;
  Layout::texel(level->texels + size_t(element) * Layout::kBytes, t, out);
}
}  // namespace

uint32_t __glPaletteEntrySize(GLenum paletteBaseFormat) {
  switch (paletteBaseFormat) {
    case GL_ALPHA: return 1;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_INTENSITY: return 1;
    default: return 0;
  }
}

#define FETCHES(Name)                                                                                          \
  void __glFetchTexel##Name(const TextureLevel* l, const TextureObject* t, int32_t row, int32_t col, uint8_t* o) { \
    fetchPlain<Name>(l, t, row, col, o);                                                                       \
  }                                                                                                            \
  void __glFetchTexelBordered##Name(const TextureLevel* l, const TextureObject* t, int32_t row, int32_t col,     \
                                    uint8_t* o) {                                                              \
    fetchBordered<Name>(l, t, row, col, o);                                                                    \
  }
KORVEL_TEXEL_FETCH_LAYOUTS(FETCHES)
#undef FETCHES
