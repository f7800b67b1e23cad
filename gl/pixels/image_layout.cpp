// How a memory image is addressed: components and bytes per pixel, row
// bytes after alignment, the first pixel after the skips.
#include "pixel_op.h"

// Works out where the pixels of a client image lie in memory. The two entry points at the end pass
// op->source or op->dest to layOut, which combines component count and element size into pixel,
// row and start addresses and stores them in that side. Format, type, row length, alignment, skips
// and data must be set beforehand. Each call also resets four conversion flags on the op, so
// changes to those must come after it.
bool __glIsPackedPixelType(GLenum type) {
  return type <= InternalArgb4444 || (type >= GL_UNSIGNED_BYTE_3_3_2_EXT && type <= GL_UNSIGNED_INT_10_10_10_2_EXT);
}

PixelTypeFit __glPixelTypeFit(GLenum format, GLenum type) {
  switch (type) {
    case GL_BITMAP:
      return format == GL_COLOR_INDEX || format == GL_STENCIL_INDEX ? PixelTypeFit::Fits
                                                                    : PixelTypeFit::BitmapOfColours;
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return PixelTypeFit::Fits;
    case GL_UNSIGNED_BYTE_3_3_2_EXT:
      return format == GL_RGB || format == GL_BGR_EXT ? PixelTypeFit::Fits : PixelTypeFit::PackedMismatch;
    case GL_UNSIGNED_SHORT_4_4_4_4_EXT:
    case GL_UNSIGNED_SHORT_5_5_5_1_EXT:
    case GL_UNSIGNED_INT_8_8_8_8_EXT:
    case GL_UNSIGNED_INT_10_10_10_2_EXT:
      return format == GL_RGBA || format == GL_ABGR_EXT || format == GL_BGRA_EXT ? PixelTypeFit::Fits
                                                                                 : PixelTypeFit::PackedMismatch;
    // The Internal types end here too, although __glElementSize knows their sizes.
    default: return PixelTypeFit::UnknownType;
  }
}

int32_t __glComponentCount(GLenum format, GLenum type) {
  // A packed element holds the whole pixel, so GL_RGBA with 4_4_4_4 is one component of 2 bytes,
  // not four.
  if (__glIsPackedPixelType(type)) return 1;
  switch (format) {
    case GL_LUMINANCE_ALPHA:
    case InternalRedAlpha: return 2;
    case GL_RGB:
    case GL_BGR_EXT: return 3;
    case GL_RGBA:
    case GL_ABGR_EXT:
    case GL_BGRA_EXT: return 4;
    default: return 1;
  }
}

int32_t __glElementSize(GLenum type) {
  switch (type) {
    case GL_BITMAP:
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case GL_UNSIGNED_BYTE_3_3_2_EXT: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_UNSIGNED_SHORT_4_4_4_4_EXT:
    case GL_UNSIGNED_SHORT_5_5_5_1_EXT:
    case InternalRgb565:
    case InternalRgb555:
    case InternalArgb1555:
    case InternalArgb4444: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_UNSIGNED_INT_8_8_8_8_EXT:
    case GL_UNSIGNED_INT_10_10_10_2_EXT: return 4;
    // An unknown type makes pixelBytes and the unaligned row length 0.
    default: return 0;
  }
}

namespace {
// Addresses are formed in ptrdiff_t, so large store values cannot wrap.
int32_t layOut(PixelOpRecord* op, ClientImageLayout* side) {
  side->components = __glComponentCount(side->format, side->type);
  side->elementSize = __glElementSize(side->type);
  side->pixelBytes = side->components * side->elementSize;
  const bool bitmap = side->type == GL_BITMAP;
  // Bitmap rows round up to whole bytes, so 10 pixels take 2. Five GL_RGB unsigned-byte pixels
  // take 15, which an alignment of 4 pads to 16.
  ptrdiff_t row = bitmap ? (ptrdiff_t(side->rowLength) + 7) / 8 : ptrdiff_t(side->rowLength) * side->pixelBytes;
  // A zero alignment would divide by zero in the remainder below.
  const ptrdiff_t alignment = side->alignment > 0 ? side->alignment : 1;
  if (ptrdiff_t rest = row % alignment) row += alignment - rest;
  side->rowBytes = row;
  // Elements cannot be read in place when the first bit lies inside a byte or when multi-byte
  // elements need swapping.
  side->directAccess = !((bitmap && side->skipPixels % 8 != 0) || (side->swapBytes && side->elementSize > 1));
  uint8_t* data = static_cast<uint8_t*>(side->data);
  const ptrdiff_t rowsSkipped = ptrdiff_t(side->skipRows) * row;
  // Skipping 13 bitmap pixels moves 1 byte here and leaves a bitOffset of 5.
  const ptrdiff_t pixelsSkipped = bitmap ? side->skipPixels / 8 : ptrdiff_t(side->skipPixels) * side->pixelBytes;
  if (bitmap) side->bitOffset = side->skipPixels % 8;
  // Null data keeps a null start instead of becoming a bare offset.
  side->start = data ? data + rowsSkipped + pixelsSkipped : nullptr;
  op->clearAlpha = 0;
  op->clampComponents = 1;
  op->scaleToColorMax = 1;
  op->rawComponents = 0;
  return side->components;
}
}  // namespace

int32_t __glComputeUnpackLayout(PixelOpRecord* op) { return layOut(op, &op->source); }
int32_t __glComputePackLayout(PixelOpRecord* op) { return layOut(op, &op->dest); }
