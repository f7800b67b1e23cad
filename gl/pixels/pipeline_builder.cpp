// The choice of a pixel operation's span procs, made once before its first
// row.
#include "pipeline_stages.h"
#include "span_procs.h"

using namespace pixel_pipeline;

namespace {
// Works out every yes/no answer the later stages need from the two layouts, the zoom and the
// transfer flags. The stages read these flags instead of testing again, so a condition changed
// here changes source and destination together.
Flags decide(const RenderingContext* ctx, const PixelOpRecord* op, const PipelineSpec* spec) {
  const ClientImageLayout& s = op->source;
  const ClientImageLayout& d = op->dest;
  Flags f{};
  // Both stay true for a memory destination, which selects the unzoomed variants there.
  f.atMostOne = f.atLeastOne = true;
  if (spec->destKind == FrameBufferSide) {
    const GLfloat z = op->pixelZoom[0];
    // A zoom of 0.5 is at most one, -2 is at least one, and 1 or -1 is both; the sign only mirrors
    // and does not count.
    f.atMostOne = z >= -1.0f && z <= 1.0f;
    f.atLeastOne = z <= -1.0f || z >= 1.0f;
  }
  f.readInPlace = s.directAccess && f.atLeastOne;
  // Bitmap rows are left out because their elements are bits; addMemorySource gives them a zoomed
  // unpacker of their own.
  f.shrinkUnpack = !f.atLeastOne && s.type != GL_BITMAP;
  f.swapSource = s.swapBytes && s.elementSize > 1;
  f.swapDest = d.swapBytes && d.elementSize > 1;
  const TransferClass cls = transferClassOf(s.format);
  // NoTransfer must be ruled out before cls is used as an index into pixelPathFlags.
  f.applyTransfer = spec->transferAllowed && cls != NoTransfer && ctx->pixelPathFlags[cls];
  f.convertFormat = !(spec->pathKind == ImagePath && !f.applyTransfer && sameComponents(s.format, d.format));
  f.misalignedSource = misaligned(s);
  f.misalignedDest = misaligned(d);
  const bool imagePath = spec->pathKind == ImagePath;
  f.toFloat = s.type != GL_FLOAT && !op->rawComponents && (imagePath || d.type != GL_BITMAP);
  f.fromFloat = d.type != GL_FLOAT && !op->rawComponents && (imagePath || s.type != GL_BITMAP);
  const bool kindTransferOn = ctx->pixelPathFlags[s.format == GL_DEPTH_COMPONENT ? DepthTransfer : ColorTransfer];
  // Unsigned integers cannot leave the unit range once converted, so clamping concerns signed and
  // float sources. It is dropped when the transfer of the kind is on.
  f.clampSource = op->clampComponents && spec->sourceKind != FrameBufferSide && s.type != GL_BITMAP &&
                  !isUnsignedInteger(s.type) && s.format != GL_COLOR_INDEX && s.format != GL_STENCIL_INDEX &&
                  !kindTransferOn;
  f.clampPack = spec->transferAllowed && f.clampSource;
  return f;
}

// Shortcut A: an unsigned-byte image converted by one proc or copied as bytes.
bool imageShortcut(const PixelOpRecord* op, const Flags& f, Appender* out) {
  // True means the pipeline is finished, even when nothing was appended: the bytes then go across
  // as they are.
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
  // The internal packed types must number 0 to 3 in the row order of kConverters, as d.type is its
  // row index; the GL type constants are far larger and leave here.
  if (d.type > InternalArgb4444) return false;
  // The column below is just the component count, so GL_BGR_EXT would otherwise land on the RGB
  // converter and GL_RED on the luminance one.
  if (s.format != GL_LUMINANCE && s.format != GL_LUMINANCE_ALPHA && s.format != GL_RGB && s.format != GL_RGBA)
    return false;
  static constexpr PixelSpanProc kConverters[4][4] = {
      {__glConvertLToPixel565, nullptr, __glConvertRgbToPixel565, __glConvertRgbBToPixel565},
      {__glConvertLToPixel1555, nullptr, __glConvertRgbToPixel1555, __glConvertRgbBToPixel1555},
      {nullptr, __glConvertLaToPixel1555, nullptr, __glConvertRgbaToPixel1555},
      {nullptr, __glConvertLaToPixel4444, nullptr, __glConvertRgbaToPixel4444},
  };
  // GL_LUMINANCE_ALPHA has 2 components, hence column 1: row 3 gives __glConvertLaToPixel4444, row
  // 0 gives null and the general path serves.
  PixelSpanProc p = kConverters[d.type][__glComponentCount(s.format, s.type) - 1];
  if (!p) return false;
  out->add(p);
  return true;
}

}  // namespace

void __glBuildPixelSpanPipeline(RenderingContext* ctx, PixelOpRecord* op, PipelineSpec* spec) {
  const Flags f = decide(ctx, op, spec);
  Appender out{op};
  spec->fetchProc = spec->storeProc = nullptr;
  // A shrinking draw is reduced while its row is read, so later procs handle destWidth pixels; an
  // enlarging one keeps the source width and leaves the widening to the store. This must precede
  // the shortcut, which returns early.
  op->spanWidth = spec->destKind == FrameBufferSide && !f.atLeastOne ? op->destWidth : op->width;
  if (spec->pathKind == ImagePath && imageShortcut(op, f, &out)) return;

  // The direct stores of glDrawPixels are decided before the source stage,
  // which they replace.
  if (spec->pathKind == DrawPath) {
    DirectStore direct{};
    if (chooseDirectStore(ctx, op, &direct)) {
      spec->storeProc = f.atMostOne ? direct.plain : direct.zoomed;
      // Byte sources need no swap or alignment, so picking pixels is their one possible step, and
      // a row read in place skips even that. The 16- and 32-bit stores have no pick and go through
      // the row repair.
      if (direct.pick) {
        if (!f.readInPlace) out.add(direct.pick);
      } else {
        addRowRepair(op->source, f, &out);
      }
      return;
    }
  }

  // Carries one fact from source to destination stage: the span already holds integer depths.
  bool rawDepth = false;
  if (spec->sourceKind == MemorySide) addMemorySource(ctx, op, f, &out);
  else rawDepth = addFrameBufferSource(ctx, op, f, spec, &out);

  if (spec->destKind == MemorySide) addMemoryDest(op, f, spec, rawDepth, &out);
  else spec->storeProc = frameBufferStore(ctx, op->dest.format, f.atMostOne);
}

// Weak procs may be null, so a caller has to test this before running the pipeline. A null in the
// list fails it, as does a missing fetch or store on a frame-buffer side.
bool __glPipelineComplete(const PixelOpRecord* op, const PipelineSpec* spec) {
  for (int32_t i = 0; i < op->spanProcCount; ++i)
    if (!op->spanProcs[i]) return false;
  if (spec->sourceKind == FrameBufferSide && !spec->fetchProc) return false;
  if (spec->destKind == FrameBufferSide && !spec->storeProc) return false;
  return true;
}
