// The choice of a pixel operation's span procs, made once before its first
// row.
#include "pixel_pipeline.h"
#include "pending_pixel_procs.h"
#include "span_procs.h"

namespace {
enum TransferClass : int { ColorTransfer = 0, IndexTransfer, DepthTransfer, StencilTransfer, NoTransfer };

bool isColorFormat(GLenum f) {
  return (f >= GL_RED && f <= GL_LUMINANCE_ALPHA) || f == GL_ABGR_EXT || f == GL_BGR_EXT || f == GL_BGRA_EXT;
}

TransferClass transferClassOf(GLenum format) {
  switch (format) {
    case GL_COLOR_INDEX: return IndexTransfer;
    case GL_STENCIL_INDEX: return StencilTransfer;
    case GL_DEPTH_COMPONENT: return DepthTransfer;
    case InternalRedAlpha: return ColorTransfer;
    default: return isColorFormat(format) ? ColorTransfer : NoTransfer;
  }
}

bool sameComponents(GLenum a, GLenum b) {
  if (a == b) return true;
  auto pair = [&](GLenum x, GLenum y) { return (a == x && b == y) || (a == y && b == x); };
  return pair(GL_LUMINANCE_ALPHA, InternalRedAlpha) || pair(GL_LUMINANCE, GL_RED);
}

bool misaligned(const ClientImageLayout& side) {
  if (side.type == GL_BITMAP || side.elementSize <= 1 || !side.data) return false;
  return reinterpret_cast<uintptr_t>(side.data) % uintptr_t(side.elementSize) != 0;
}

bool isUnsignedInteger(GLenum type) {
  return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
}

// The decisions every stage reads.
struct Flags {
  bool atMostOne, atLeastOne, readInPlace, shrinkUnpack, swapSource, swapDest, applyTransfer, convertFormat;
  bool misalignedSource, misalignedDest, toFloat, fromFloat, clampSource, clampPack;
};

Flags decide(const RenderingContext* ctx, const PixelOpRecord* op, const PipelineSpec* spec) {
  const ClientImageLayout& s = op->source;
  const ClientImageLayout& d = op->dest;
  Flags f{};
  f.atMostOne = f.atLeastOne = true;
  if (spec->destKind == FrameBufferSide) {
    const GLfloat z = op->pixelZoom[0];
    f.atMostOne = z >= -1.0f && z <= 1.0f;
    f.atLeastOne = z <= -1.0f || z >= 1.0f;
  }
  f.readInPlace = s.directAccess && f.atLeastOne;
  f.shrinkUnpack = !f.atLeastOne && s.type != GL_BITMAP;
  f.swapSource = s.swapBytes && s.elementSize > 1;
  f.swapDest = d.swapBytes && d.elementSize > 1;
  const TransferClass cls = transferClassOf(s.format);
  f.applyTransfer = spec->transferAllowed && cls != NoTransfer && ctx->pixelPathFlags[cls];
  f.convertFormat = !(spec->pathKind == ImagePath && !f.applyTransfer && sameComponents(s.format, d.format));
  f.misalignedSource = misaligned(s);
  f.misalignedDest = misaligned(d);
  const bool imagePath = spec->pathKind == ImagePath;
  f.toFloat = s.type != GL_FLOAT && !op->rawComponents && (imagePath || d.type != GL_BITMAP);
  f.fromFloat = d.type != GL_FLOAT && !op->rawComponents && (imagePath || s.type != GL_BITMAP);
  const bool kindTransferOn = ctx->pixelPathFlags[s.format == GL_DEPTH_COMPONENT ? DepthTransfer : ColorTransfer];
  f.clampSource = op->clampComponents && spec->sourceKind != FrameBufferSide && s.type != GL_BITMAP &&
                  !isUnsignedInteger(s.type) && s.format != GL_COLOR_INDEX && s.format != GL_STENCIL_INDEX &&
                  !kindTransferOn;
  f.clampPack = spec->transferAllowed && f.clampSource;
  return f;
}

struct Appender {
  PixelOpRecord* op;
  void add(PixelSpanProc p) {
    if (op->spanProcCount < int32_t(sizeof op->spanProcs / sizeof op->spanProcs[0])) op->spanProcs[op->spanProcCount++] = p;
  }
};

// Shortcut A: an unsigned-byte image converted by one proc or copied as bytes.
bool imageShortcut(const PixelOpRecord* op, const Flags& f, Appender* out) {
  const ClientImageLayout& s = op->source;
  const ClientImageLayout& d = op->dest;
  if (s.type != GL_UNSIGNED_BYTE || f.shrinkUnpack || f.applyTransfer || f.misalignedSource || f.misalignedDest ||
      f.clampSource || f.clampPack)
    return false;
  if (d.type == GL_UNSIGNED_BYTE && d.format == GL_BGRA_EXT) {
    PixelSpanProc p = s.format == GL_RGB ? __glConvertRgbToPixelARGB8888
                      : s.format == GL_RGBA ? __glConvertRgbaToPixelARGB8888
                      : s.format == GL_BGR_EXT ? __glConvertBgrToPixelARGB8888
                                               : nullptr;
    if (p) return out->add(p), true;
  }
  if (d.type == GL_UNSIGNED_BYTE && !f.convertFormat) return true;
  if (d.type > InternalArgb4444) return false;
  if (s.format != GL_LUMINANCE && s.format != GL_LUMINANCE_ALPHA && s.format != GL_RGB && s.format != GL_RGBA)
    return false;
  static constexpr PixelSpanProc kConverters[4][4] = {
      {__glConvertLToPixel565, nullptr, __glConvertRgbToPixel565, __glConvertRgbBToPixel565},
      {__glConvertLToPixel1555, nullptr, __glConvertRgbToPixel1555, __glConvertRgbBToPixel1555},
      {nullptr, __glConvertLaToPixel1555, nullptr, __glConvertRgbaToPixel1555},
      {nullptr, __glConvertLaToPixel4444, nullptr, __glConvertRgbaToPixel4444},
  };
  PixelSpanProc p = kConverters[d.type][__glComponentCount(s.format, s.type) - 1];
  if (!p) return false;
  out->add(p);
  return true;
}

// B.1: at most one repair of the memory row.
void addRowRepair(const ClientImageLayout& s, const Flags& f, Appender* out) {
  const bool shorts = s.elementSize == 2;
  if (f.swapSource) {
    out->add(f.shrinkUnpack ? (shorts ? __glSwapShortsZoomed : __glSwapWordsZoomed)
                            : (shorts ? __glSwapShortsUnpack : __glSwapWordsUnpack));
  } else if (f.misalignedSource) {
    out->add(f.shrinkUnpack ? (shorts ? __glAlignShortsZoomed : __glAlignWordsZoomed)
                            : (shorts ? __glAlignShortsUnpack : __glAlignWordsUnpack));
  } else if (f.shrinkUnpack) {
    out->add(s.elementSize == 1 ? __glPickZoomedBytes : shorts ? __glPickZoomedShorts : __glPickZoomedWords);
  }
}

// A proc chosen by a pixel type; a packed type also gives the component
// count of its unpacked form (0: the count stays).
struct TypedProc {
  GLenum type;
  PixelSpanProc proc;
  int32_t components;
};

template <size_t N>
PixelSpanProc procForType(const TypedProc (&table)[N], GLenum type, int32_t* components) {
  for (const TypedProc& p : table) {
    if (p.type != type) continue;
    if (p.components) *components = p.components;
    return p.proc;
  }
  return nullptr;
}

PixelSpanProc rawIndexConversion(GLenum type) {
  static constexpr TypedProc kConversions[] = {
      {GL_BYTE, __glByteToFloat, 0},   {GL_UNSIGNED_BYTE, __glUByteToFloat, 0}, {GL_SHORT, __glShortToFloat, 0},
      {GL_UNSIGNED_SHORT, __glUShortToFloat, 0}, {GL_INT, __glIntToFloat, 0},   {GL_UNSIGNED_INT, __glUIntToFloat, 0},
  };
  int32_t unchanged = 0;
  return procForType(kConversions, type, &unchanged);
}

// The element conversion of a colour or depth row.
PixelSpanProc componentConversion(GLenum type, int32_t* components) {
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
  PixelSpanProc transfer, scaled, plain;
  bool clearsAlpha;
};

// B.5: a memory row's components become RGBA (or an index, stencil or depth
// value passes its transfer).
void addFormatConversion(RenderingContext* ctx, PixelOpRecord* op, const Flags& f, Appender* out) {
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
  const uint8_t* flags = ctx->pixelPathFlags;
  switch (format) {
    case GL_COLOR_INDEX:
      if (flags[IndexTransfer]) out->add(__glShiftOffsetIndexSpan);
      return;
    case GL_STENCIL_INDEX:
      if (flags[StencilTransfer]) out->add(__glShiftOffsetStencilSpan);
      return;
    case GL_DEPTH_COMPONENT:
      if (flags[DepthTransfer]) out->add(__glScaleBiasDepthSpan);
      return;
    default: break;
  }
  for (const FormatProcs& p : kFormats) {
    if (p.format != format) continue;
    const bool transfer = format == InternalRedAlpha ? f.applyTransfer : (flags[ColorTransfer] && p.transfers);
    PixelSpanProc chosen = transfer ? p.transfer : op->scaleToColorMax ? p.scaled : p.plain;
    if (transfer || chosen) out->add(chosen);
    if (p.clearsAlpha && op->clearAlpha) out->add(__glClearAlpha);
    return;
  }
}

// B: the memory source stage.
void addMemorySource(RenderingContext* ctx, PixelOpRecord* op, const Flags& f, Appender* out) {
  ClientImageLayout& s = op->source;
  addRowRepair(s, f, out);
  const bool indexLike = s.format == GL_COLOR_INDEX || s.format == GL_STENCIL_INDEX;
  if (f.toFloat) {
    PixelSpanProc p = indexLike ? rawIndexConversion(s.type) : componentConversion(s.type, &s.components);
    if (p) out->add(p);
  } else if (op->rawComponents) {
    out->add(__glUIntToFloatB);
  }
  if (f.clampSource) out->add(__glClampUnitUnpack);
  if (s.type == GL_BITMAP) out->add(f.atLeastOne ? __glUnpackBitmapToFloat : __glUnpackBitmapToFloatZoomed);
  if (f.convertFormat) addFormatConversion(ctx, op, f, out);
}

FrameBufferSpanProc slot(const RenderingContext* ctx, PixelSpanSlot s) { return ctx->pixelSpanProcs[s]; }

bool depthIsAllOnes(uint32_t value) { return value != 0 && (value & (value + 1)) == 0; }

uint32_t depthValueMaximum(const RenderingContext* ctx) {
  const DepthBuffer& d = ctx->depthBuffer;
  const uint32_t shift = d.clearState ? d.clearState->valueShift : 0;
  return shift < 32 ? d.maxValue >> shift : 0;
}

// C: a frame-buffer source, chosen by what the destination wants.
bool addFrameBufferSource(RenderingContext* ctx, PixelOpRecord* op, const Flags& f, PipelineSpec* spec,
                          Appender* out) {
  const GLenum format = op->dest.format;
  const uint8_t* flags = ctx->pixelPathFlags;
  const bool unzoomed = f.atLeastOne;
  bool raw = false;
  switch (format) {
    case GL_COLOR_INDEX:
      spec->fetchProc = slot(ctx, unzoomed ? PixelFetchIndexSlot : PixelFetchIndexZoomedSlot);
      if (flags[IndexTransfer]) out->add(__glShiftOffsetIndexSpan);
      break;
    case GL_STENCIL_INDEX:
      spec->fetchProc = slot(ctx, unzoomed ? PixelFetchStencilSlot : PixelFetchStencilZoomedSlot);
      if (flags[StencilTransfer]) out->add(__glShiftOffsetStencilSpan);
      break;
    case GL_DEPTH_COMPONENT:
      spec->fetchProc = slot(ctx, unzoomed ? PixelFetchDepthSlot : PixelFetchDepthZoomedSlot);
      if (flags[DepthTransfer]) {
        out->add(__glScaleBiasDepthSpan);
      } else if (spec->pathKind == ReadPath && op->dest.type == GL_UNSIGNED_INT &&
                 depthIsAllOnes(depthValueMaximum(ctx))) {
        spec->fetchProc = __glPixelFetchDepthRaw;
        raw = true;
      }
      break;
    default:
      if (ctx->visualConfig.visualFlags.rgba) {
        spec->fetchProc = slot(ctx, unzoomed ? PixelFetchRgbaSlot : PixelFetchRgbaZoomedSlot);
        if (flags[ColorTransfer]) out->add(__glNormalizeRgba), out->add(__glTransferRgba);
      } else {
        spec->fetchProc = slot(ctx, unzoomed ? PixelFetchIndexSlot : PixelFetchIndexZoomedSlot);
        out->add(__glShiftOffsetIndexSpan);
      }
      break;
  }
  return raw;
}

struct ExtractProcs {
  GLenum format;
  PixelSpanProc normalized, plain;
};

// D.1: RGBA pixels become the destination format's components.
void addExtraction(const PixelOpRecord* op, const PipelineSpec* spec, Appender* out) {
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
  for (const ExtractProcs& p : kFormats) {
    if (p.format != op->dest.format) continue;
    if (op->scaleToColorMax) out->add(p.normalized);
    else if (p.plain || p.format != GL_RGBA) out->add(p.plain);
    return;
  }
}

PixelSpanProc indexPacker(GLenum type) {
  static const TypedProc kPackers[] = {
      {GL_BITMAP, __glPackBitmapSpan, 0}, {GL_BYTE, __glPackByteSpan, 0},   {GL_UNSIGNED_BYTE, __glPackUByteSpan, 0},
      {GL_SHORT, __glPackShortSpan, 0},   {GL_UNSIGNED_SHORT, __glPackUShortSpan, 0},
      {GL_INT, __glPackIntSpan, 0},       {GL_UNSIGNED_INT, __glPackUIntSpan, 0},
  };
  int32_t unchanged = 0;
  return procForType(kPackers, type, &unchanged);
}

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

PixelSpanProc rawComponentPacker(int32_t elementSize) {
  return elementSize == 1 ? __glPackUByteComponents : elementSize == 2 ? __glPackUShortComponents
                                                                       : __glPackUIntComponents;
}

// D: the memory destination stage.
void addMemoryDest(PixelOpRecord* op, const Flags& f, const PipelineSpec* spec, bool rawDepth, Appender* out) {
  ClientImageLayout& d = op->dest;
  if (f.convertFormat) addExtraction(op, spec, out);
  if (f.clampPack) {
    const GLenum t = op->source.type;
    if (t == GL_BYTE || t == GL_SHORT || t == GL_INT) out->add(__glClampNonNegativePack);
    else if (t == GL_FLOAT) out->add(__glClampUnitPack);
  }
  if (f.fromFloat && !rawDepth) {
    const bool indexLike = d.format == GL_COLOR_INDEX || d.format == GL_STENCIL_INDEX;
    out->add(indexLike ? indexPacker(d.type) : componentPacker(d.type, &d.components));
  } else if (!f.fromFloat && op->rawComponents) {
    out->add(rawComponentPacker(d.elementSize));
  }
  const bool shorts = d.elementSize == 2;
  if (f.swapDest) out->add(shorts ? __glSwapShortsPack : __glSwapWordsPack);
  else if (f.misalignedDest) out->add(shorts ? __glAlignShortsPack : __glAlignWordsPack);
}

// The tables an unsigned-byte colour store reads: the plain conversion
// tables, or the transfer tables built when stale. False when they cannot be
// had (the float path serves then).
bool colorTablesReady(RenderingContext* ctx, GLfloat* const* tables, uint8_t* valid, ContextProc build) {
  if (valid && !*valid) {
    if (!build) return false;
    build(ctx);
  }
  for (int c = 0; c < 4; ++c)
    if (!tables[c]) return false;
  for (int c = 0; c < 4; ++c) ctx->ubyteColorTables[c] = tables[c];
  return true;
}

bool indexTableReady(RenderingContext* ctx, GLfloat* table, uint8_t* valid, ContextProc build) {
  if (valid && !*valid) {
    if (!build) return false;
    build(ctx);
    table = ctx->ubyteIndexTransferTable;
  }
  if (!table) return false;
  ctx->ubyteIndexTable = table;
  return true;
}

struct DirectStore {
  FrameBufferSpanProc plain, zoomed;
  PixelSpanProc pick;     // unsigned bytes: the shrinking pick; 0 for the 16- and 32-bit stores
};

// E's direct integer stores of glDrawPixels; false when the float path serves.
bool chooseDirectStore(RenderingContext* ctx, const PixelOpRecord* op, DirectStore* store) {
  const ClientImageLayout& s = op->source;
  const uint8_t* flags = ctx->pixelPathFlags;
  const bool rgba = ctx->visualConfig.visualFlags.rgba;
  GLfloat* const* plainColor = ctx->pixelMapTables;
  if (s.type == GL_UNSIGNED_BYTE) {
    switch (s.format) {
      case GL_RGB:
      case GL_RGBA: {
        const bool ready = flags[ColorTransfer]
                               ? colorTablesReady(ctx, ctx->ubyteRgbaTransferTables, &ctx->ubyteRgbaTransferValid,
                                                  __glBuildUByteRgbaTransferTables)
                               : colorTablesReady(ctx, plainColor, nullptr, nullptr);
        if (!ready) return false;
        *store = s.format == GL_RGB
                     ? DirectStore{__glPixelRenderRgbUByte, __glPixelRenderRgbUByteZoomed, __glPickZoomed3Bytes}
                     : DirectStore{__glPixelRenderRgbaUByte, __glPixelRenderRgbaUByteZoomed, __glPickZoomed4Bytes};
        return true;
      }
      case GL_STENCIL_INDEX:
        if (flags[StencilTransfer]) return false;
        *store = {__glPixelStoreStencilUByte, __glPixelStoreStencilUByteZoomed, __glPickZoomed1Byte};
        return true;
      case GL_COLOR_INDEX:
        if (rgba) {
          if (!colorTablesReady(ctx, ctx->ubyteIndexToRgbaTables, &ctx->ubyteIndexToRgbaValid,
                                __glBuildUByteIndexToRgbaTables))
            return false;
          *store = {__glPixelRenderIndexToRgbaUByte, __glPixelRenderIndexToRgbaUByteZoomed, __glPickZoomed1Byte};
          return true;
        }
        if (!(flags[IndexTransfer] ? indexTableReady(ctx, ctx->ubyteIndexTransferTable, &ctx->ubyteIndexTransferValid,
                                                     __glBuildUByteIndexTransferTable)
                                   : indexTableReady(ctx, ctx->pixelMapTables[4], nullptr, nullptr)))
          return false;
        *store = {__glPixelRenderIndexUByte, __glPixelRenderIndexUByteZoomed, __glPickZoomed1Byte};
        return true;
      default: return false;
    }
  }
  if (s.type == GL_UNSIGNED_SHORT && s.format == GL_COLOR_INDEX && !flags[IndexTransfer]) {
    *store = {__glPixelRenderIndexUShort, __glPixelRenderIndexUShortZoomed, nullptr};
    return true;
  }
  if (s.type == GL_UNSIGNED_SHORT && s.format == GL_STENCIL_INDEX && !flags[StencilTransfer]) {
    *store = {__glPixelStoreStencilUShort, __glPixelStoreStencilUShortZoomed, nullptr};
    return true;
  }
  if (s.type == GL_UNSIGNED_INT && s.format == GL_COLOR_INDEX && !flags[IndexTransfer]) {
    *store = {__glPixelRenderIndexUInt, __glPixelRenderIndexUIntZoomed, nullptr};
    return true;
  }
  if (s.type == GL_UNSIGNED_INT && s.format == GL_DEPTH_COMPONENT && !flags[DepthTransfer] &&
      depthIsAllOnes(depthValueMaximum(ctx)) && depthIsAllOnes(ctx->depthBuffer.valueMask)) {
    *store = {__glPixelRenderDepthUInt, __glPixelRenderDepthUIntZoomed, nullptr};
    return true;
  }
  return false;
}

// E: the frame-buffer store of the destination format.
FrameBufferSpanProc frameBufferStore(const RenderingContext* ctx, GLenum format, bool unzoomed) {
  switch (format) {
    case GL_COLOR_INDEX: return slot(ctx, unzoomed ? PixelRenderIndexSlot : PixelRenderIndexZoomedSlot);
    case GL_STENCIL_INDEX: return slot(ctx, unzoomed ? PixelStoreStencilSlot : PixelStoreStencilZoomedSlot);
    case GL_DEPTH_COMPONENT: return slot(ctx, unzoomed ? PixelRenderDepthSlot : PixelRenderDepthZoomedSlot);
    default: return slot(ctx, unzoomed ? PixelRenderRgbaSlot : PixelRenderRgbaZoomedSlot);
  }
}
}  // namespace

void __glBuildPixelSpanPipeline(RenderingContext* ctx, PixelOpRecord* op, PipelineSpec* spec) {
  const Flags f = decide(ctx, op, spec);
  Appender out{op};
  spec->fetchProc = spec->storeProc = nullptr;
  op->spanWidth = spec->destKind == FrameBufferSide && !f.atLeastOne ? op->destWidth : op->width;
  if (spec->pathKind == ImagePath && imageShortcut(op, f, &out)) return;

  // The direct stores of glDrawPixels are decided before the source stage,
  // which they replace.
  if (spec->pathKind == DrawPath) {
    DirectStore direct{};
    if (chooseDirectStore(ctx, op, &direct)) {
      spec->storeProc = f.atMostOne ? direct.plain : direct.zoomed;
      if (direct.pick) {
        if (!f.readInPlace) out.add(direct.pick);
      } else {
        addRowRepair(op->source, f, &out);
      }
      return;
    }
  }

  bool rawDepth = false;
  if (spec->sourceKind == MemorySide) addMemorySource(ctx, op, f, &out);
  else rawDepth = addFrameBufferSource(ctx, op, f, spec, &out);

  if (spec->destKind == MemorySide) addMemoryDest(op, f, spec, rawDepth, &out);
  else spec->storeProc = frameBufferStore(ctx, op->dest.format, f.atMostOne);
}

bool __glPipelineComplete(const PixelOpRecord* op, const PipelineSpec* spec) {
  for (int32_t i = 0; i < op->spanProcCount; ++i)
    if (!op->spanProcs[i]) return false;
  if (spec->sourceKind == FrameBufferSide && !spec->fetchProc) return false;
  if (spec->destKind == FrameBufferSide && !spec->storeProc) return false;
  return true;
}
