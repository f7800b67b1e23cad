// The memory stages of the pixel pipeline: a memory row into floats and
// RGBA (source), RGBA back into a memory row (destination).
#include "frame_span_procs.h"
#include "pipeline_stages.h"
#include "span_procs.h"

namespace pixel_pipeline {
namespace {
// A proc chosen by a pixel type; a packed type also gives the component
// count of its unpacked form (0: the count stays).
struct TypedProc {
  GLenum type;
  PixelSpanProc proc;
  // Written back to the layout by procForType, so that later steps count the unpacked floats and
  // not the one packed element.
  int32_t components;
};

template <size_t N>
PixelSpanProc procForType(const TypedProc (&table)[N], GLenum type, int32_t* components) {
  // The first match wins. Null comes back for a type without a row, but also for a row whose weak
  // proc is undefined.
  for (const TypedProc& p : table) {
    if (p.type != type) continue;
    // A packed type replaces the count: for InternalRgb565 it becomes 3. With 0, a
    // GL_UNSIGNED_BYTE row of GL_RGB keeps the count its format gave it.
    if (p.components) *components = p.components;
    return p.proc;
  }
  return nullptr;
}

// Index and stencil rows have converters separate from the colour ones, and packed types have no
// row here. GL_BITMAP and GL_FLOAT give null.
PixelSpanProc rawIndexConversion(GLenum type) {
  static constexpr TypedProc kConversions[] = {
      {GL_BYTE, __glByteToFloat, 0},   {GL_UNSIGNED_BYTE, __glUByteToFloat, 0}, {GL_SHORT, __glShortToFloat, 0},
      {GL_UNSIGNED_SHORT, __glUShortToFloat, 0}, {GL_INT, __glIntToFloat, 0},   {GL_UNSIGNED_INT, __glUIntToFloat, 0},
  };
  // Satisfies procForType; as every row has a count of 0, it is never written.
  int32_t unchanged = 0;
  return procForType(kConversions, type, &unchanged);
}

// The element conversion of a colour or depth row.
PixelSpanProc componentConversion(GLenum type, int32_t* components) {
  // These procs are linked normally, so the table can be constexpr; the packer tables further down
  // hold weak references.
  static constexpr TypedProc kConversions[] = {
      {InternalRgb565, __glUnpack565ToFloat, 3},
      {InternalRgb555, __glUnpackX1555ToFloat, 3},
      {InternalArgb1555, __glUnpackARGB1555ToFloat, 4},
      {InternalArgb4444, __glUnpackARGB4444ToFloat, 4},
      {GL_UNSIGNED_BYTE_3_3_2_EXT, __glUnpack332ToFloat, 3},
      {GL_UNSIGNED_SHORT_4_4_4_4_EXT, __glUnpack4444ToFloat, 4},
      {GL_UNSIGNED_SHORT_5_5_5_1_EXT, __glUnpack5551ToFloat, 4},
      {GL_UNSIGNED_INT_8_8_8_8_EXT, __glUnpack8888ToFloat, 4},
      {GL_UNSIGNED_INT_10_10_10_2_EXT, __glUnpack1010102ToFloat, 4},
      {GL_BYTE, __glUnpackByteToFloat, 0},
      {GL_UNSIGNED_BYTE, __glUnpackUByteToFloat, 0},
      {GL_SHORT, __glUnpackShortToFloat, 0},
      {GL_UNSIGNED_SHORT, __glUnpackUShortToFloat, 0},
      {GL_INT, __glUnpackIntToFloat, 0},
      {GL_UNSIGNED_INT, __glUnpackUIntToFloat, 0},
  };
  return procForType(kConversions, type, components);
}

struct FormatProcs {
  GLenum format;
  bool transfers;   // the format has a transfer proc
  // One of the three is used: transfer when it applies, else scaled when op->scaleToColorMax is
  // set, else plain.
  PixelSpanProc transfer, scaled, plain;
  // Set for the formats without an alpha of their own and for GL_INTENSITY; it takes effect only
  // together with op->clearAlpha.
  bool clearsAlpha;
};

// B.5: a memory row's components become RGBA (or an index, stencil or depth
// value passes its transfer).
void addFormatConversion(PixelOpRecord* op, const Flags& f, Appender* out) {
  // GL_RGBA has no plain proc because its row is already in pipeline order. GL_INTENSITY has no
  // transfer, so it is expanded even when a transfer applies.
  static const FormatProcs kFormats[] = {
      {InternalRedAlpha, true, __glTransferRedAlpha, __glExpandRedAlphaScaled, __glExpandRedAlpha, false},
      {GL_RED, true, __glTransferRed, __glExpandRedScaled, __glExpandRed, true},
      {GL_GREEN, true, __glTransferGreen, __glExpandGreenScaled, __glExpandGreen, true},
      {GL_BLUE, true, __glTransferBlue, __glExpandBlueScaled, __glExpandBlue, true},
      {GL_ALPHA, true, __glTransferAlpha, __glExpandAlphaScaled, __glExpandAlpha, false},
      {GL_RGB, true, __glTransferRgb, __glExpandRgbScaled, __glExpandRgb, true},
      {GL_RGBA, true, __glTransferRgba, __glExpandRgbaScaled, nullptr, false},
      {GL_LUMINANCE, true, __glTransferLuminance, __glExpandLuminanceScaled, __glExpandLuminance, true},
      {GL_LUMINANCE_ALPHA, true, __glTransferLuminanceAlpha, __glExpandLuminanceAlphaScaled, __glExpandLuminanceAlpha,
       false},
      {GL_ABGR_EXT, true, __glTransferAbgr, __glExpandAbgrScaled, __glExpandAbgr, false},
      {GL_BGR_EXT, true, __glTransferBgr, __glExpandBgrScaled, __glExpandBgr, true},
      {GL_BGRA_EXT, true, __glTransferBgra, __glExpandBgraScaled, __glExpandBgra, false},
      {GL_INTENSITY, false, nullptr, __glExpandIntensityScaled, __glExpandIntensity, true},
  };
  const GLenum format = op->source.format;
  // The transfer of the source's kind, where the operation allows one (an
  // image read back from a texture or stored into a colour table has none).
  switch (format) {
    // Index, stencil and depth rows hold one value per pixel and need no expansion, so they return
    // before the colour table.
    case GL_COLOR_INDEX:
      if (f.applyTransfer) out->add(__glShiftOffsetIndexSpan);
      return;
    case GL_STENCIL_INDEX:
      if (f.applyTransfer) out->add(__glShiftOffsetStencilSpan);
      return;
    case GL_DEPTH_COMPONENT:
      if (f.applyTransfer) out->add(__glScaleBiasDepthSpan);
      return;
    default: break;
  }
  for (const FormatProcs& p : kFormats) {
    if (p.format != format) continue;
    const bool transfer = f.applyTransfer && p.transfers;
    PixelSpanProc chosen = transfer ? p.transfer : op->scaleToColorMax ? p.scaled : p.plain;
    // A null transfer proc is appended on purpose, so that __glPipelineComplete fails instead of
    // the transfer being skipped in silence. Without a transfer, null means there is nothing to
    // do, as for plain GL_RGBA.
    if (transfer || chosen) out->add(chosen);
    // Has to follow the expansion, as a client row of these formats has no alpha to clear until
    // then.
    if (p.clearsAlpha && op->clearAlpha) out->add(__glClearAlpha);
    return;
  }
}

struct ExtractProcs {
  GLenum format;
  PixelSpanProc normalized, plain;
};

// D.1: RGBA pixels become the destination format's components.
void addExtraction(const PixelOpRecord* op, const PipelineSpec* spec, Appender* out) {
  // Luminance depends on the path: glReadPixels sums red, green and blue, while a texture image
  // returns its red component. The table is therefore built on each call and is not static.
  const bool readPath = spec->pathKind == ReadPath;
  const ExtractProcs kFormats[] = {
      {GL_RGBA, __glNormalizeRgba, nullptr},
      {InternalRedAlpha, __glNormalizeRgbaToRedAlpha, __glRgbaToRedAlpha},
      {GL_RED, __glNormalizeRed, __glExtractRed},
      {GL_INTENSITY, __glNormalizeRed, __glExtractRed},
      {GL_GREEN, __glNormalizeGreen, __glExtractGreen},
      {GL_BLUE, __glNormalizeBlue, __glExtractBlue},
      {GL_ALPHA, __glNormalizeAlpha, __glExtractAlpha},
      {GL_RGB, __glNormalizeRgbaToRgb, __glRgbaToRgb},
      {GL_LUMINANCE, readPath ? __glNormalizeRgbaToLuminance : __glNormalizeRed, __glExtractRed},
      {GL_LUMINANCE_ALPHA, readPath ? __glNormalizeRgbaToLuminanceAlpha : __glNormalizeRgbaToRedAlpha,
       __glRgbaToRedAlpha},
      {GL_ABGR_EXT, __glNormalizeRgbaToAbgr, __glExpandAbgr},
      {GL_BGR_EXT, __glNormalizeRgbaToBgr, __glRgbaToBgr},
      {GL_BGRA_EXT, __glNormalizeRgbaToBgra, __glExpandBgra},
  };
  // Index, stencil and depth formats match no row and get no step; their single value goes
  // straight to the packer.
  for (const ExtractProcs& p : kFormats) {
    if (p.format != op->dest.format) continue;
    // For GL_RGBA without scaling both steps fall away, since the pixels already have the wanted
    // layout. For any other format a null is still appended and makes the pipeline incomplete.
    if (op->scaleToColorMax) out->add(p.normalized);
    else if (p.plain || p.format != GL_RGBA) out->add(p.plain);
    return;
  }
}

// Holds GL_BITMAP, which the component packers lack: bits can be written from index or stencil
// values, not from colours.
PixelSpanProc indexPacker(GLenum type) {
  static const TypedProc kPackers[] = {
      {GL_BITMAP, __glPackBitmapSpan, 0}, {GL_BYTE, __glPackByteSpan, 0},   {GL_UNSIGNED_BYTE, __glPackUByteSpan, 0},
      {GL_SHORT, __glPackShortSpan, 0},   {GL_UNSIGNED_SHORT, __glPackUShortSpan, 0},
      {GL_INT, __glPackIntSpan, 0},       {GL_UNSIGNED_INT, __glPackUIntSpan, 0},
  };
  int32_t unchanged = 0;
  return procForType(kPackers, type, &unchanged);
}

// Mirrors componentConversion type by type. The packed rows set the destination's count to the
// floats each pixel consumes, such as 3 for InternalRgb565.
PixelSpanProc componentPacker(GLenum type, int32_t* components) {
  static const TypedProc kPackers[] = {
      {InternalRgb565, __glPackRGB565, 3},
      {InternalRgb555, __glPackRGB1555Opaque, 3},
      {InternalArgb1555, __glPackARGB1555, 4},
      {InternalArgb4444, __glPackARGB4444, 4},
      {GL_UNSIGNED_BYTE_3_3_2_EXT, __glPackRGB332, 3},
      {GL_UNSIGNED_SHORT_4_4_4_4_EXT, __glPackRGBA4444, 4},
      {GL_UNSIGNED_SHORT_5_5_5_1_EXT, __glPackRGBA5551, 4},
      {GL_UNSIGNED_INT_8_8_8_8_EXT, __glPackRGBA8888, 4},
      {GL_UNSIGNED_INT_10_10_10_2_EXT, __glPackRGBA1010102, 4},
      {GL_BYTE, __glFloatToByteScaled, 0},
      {GL_UNSIGNED_BYTE, __glFloatToUByteScaled, 0},
      {GL_SHORT, __glFloatToShortScaled, 0},
      {GL_UNSIGNED_SHORT, __glFloatToUShortScaled, 0},
      {GL_INT, __glFloatToIntScaled, 0},
      {GL_UNSIGNED_INT, __glFloatToUIntScaled, 0},
  };
  return procForType(kPackers, type, components);
}

// Raw components are moved as bit patterns of 1, 2 or 4 bytes, so signedness plays no part and the
// size is enough to choose.
PixelSpanProc rawComponentPacker(int32_t elementSize) {
  return elementSize == 1 ? __glPackUByteComponents : elementSize == 2 ? __glPackUShortComponents
                                                                       : __glPackUIntComponents;
}

}  // namespace

// B.1: at most one repair of the memory row.
void addRowRepair(const ClientImageLayout& s, const Flags& f, Appender* out) {
  const bool shorts = s.elementSize == 2;
  // Swapping wins over aligning, and aligning over picking. As one proc at most is added, a swap
  // or align proc in its zoomed form has to do the shrinking as well.
  if (f.swapSource) {
    out->add(f.shrinkUnpack ? (shorts ? __glSwapShortsZoomed : __glSwapWordsZoomed)
                            : (shorts ? __glSwapShortsUnpack : __glSwapWordsUnpack));
  } else if (f.misalignedSource) {
    out->add(f.shrinkUnpack ? (shorts ? __glAlignShortsZoomed : __glAlignWordsZoomed)
                            : (shorts ? __glAlignShortsUnpack : __glAlignWordsUnpack));
  } else if (f.shrinkUnpack) {
    // The one place where single bytes can appear: they are never swapped, and the branches above
    // choose between shorts and words alone.
    out->add(s.elementSize == 1 ? __glPickZoomedBytes : shorts ? __glPickZoomedShorts : __glPickZoomedWords);
  }
}

// B: the memory source stage.
void addMemorySource(RenderingContext*, PixelOpRecord* op, const Flags& f, Appender* out) {
  ClientImageLayout& s = op->source;
  // Must come first, since the conversions that follow read whole elements in native byte order.
  addRowRepair(s, f, out);
  const bool indexLike = s.format == GL_COLOR_INDEX || s.format == GL_STENCIL_INDEX;
  if (f.toFloat) {
    // Passes s.components by reference: a packed type changes the layout itself, and the steps
    // after it see the unpacked count. Depth counts as a component type here, not as an index.
    PixelSpanProc p = indexLike ? rawIndexConversion(s.type) : componentConversion(s.type, &s.components);
    // GL_BITMAP has no converter in either table; the null is skipped because the bitmap unpacker
    // is added below.
    if (p) out->add(p);
  } else if (op->rawComponents) {
    out->add(__glUIntToFloatB);
  }
  // Works on floats still in the client's component order, before any expansion to RGBA.
  if (f.clampSource) out->add(__glClampUnitUnpack);
  if (s.type == GL_BITMAP) out->add(f.atLeastOne ? __glUnpackBitmapToFloat : __glUnpackBitmapToFloatZoomed);
  if (f.convertFormat) addFormatConversion(op, f, out);
}

// D: the memory destination stage.
void addMemoryDest(PixelOpRecord* op, const Flags& f, const PipelineSpec* spec, bool rawDepth, Appender* out) {
  ClientImageLayout& d = op->dest;
  // The source stage in reverse: components are selected, clamped and packed, and the byte order
  // is settled last.
  if (f.convertFormat) addExtraction(op, spec, out);
  if (f.clampPack) {
    // Signed integers cannot exceed 1 after conversion, so cutting off negatives is enough; floats
    // may pass either end.
    const GLenum t = op->source.type;
    if (t == GL_BYTE || t == GL_SHORT || t == GL_INT) out->add(__glClampNonNegativePack);
    else if (t == GL_FLOAT) out->add(__glClampUnitPack);
  }
  // After a raw depth fetch the span holds finished 32-bit integers, and a packer would read them
  // as floats. The swap or alignment below still applies to them.
  if (f.fromFloat && !rawDepth) {
    const bool indexLike = d.format == GL_COLOR_INDEX || d.format == GL_STENCIL_INDEX;
    // Appended without a null test, so a type without a packer leaves a gap that
    // __glPipelineComplete reports.
    out->add(indexLike ? indexPacker(d.type) : componentPacker(d.type, &d.components));
  } else if (!f.fromFloat && op->rawComponents) {
    out->add(rawComponentPacker(d.elementSize));
  }
  const bool shorts = d.elementSize == 2;
  // Last because it works on packed elements. When both flags are set only the swap proc is added,
  // so it has to write to the unaligned row too.
  if (f.swapDest) out->add(shorts ? __glSwapShortsPack : __glSwapWordsPack);
  else if (f.misalignedDest) out->add(shorts ? __glAlignShortsPack : __glAlignWordsPack);
}

}  // namespace pixel_pipeline
