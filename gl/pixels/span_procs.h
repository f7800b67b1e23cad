// The span procs that bring a memory row into the pipeline's float form,
// repair rows that cannot be read in place, expand formats to RGBA, and
// convert unsigned bytes straight to the 16- and 32-bit texel layouts.
#pragma once
#include "pixel_op.h"

// Declares one span proc with the signature __glRunSpanProcs calls through op->spanProcs. A proc
// takes its row length from the record rather than from a parameter, and returns nothing, so it
// cannot report a failure to the runner. Each proc's output is the next one's input, so neighbours
// in the list must agree on type and components per pixel. With three procs the outputs go to
// `first`, `second`, then `last`, or `first` again when `last` is null.
#define KORVEL_SPAN_PROC(name) void name(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out)

// Memory-row repair.
KORVEL_SPAN_PROC(__glSwapShortsUnpack);
// Repair has to stand ahead of the converters in the list, because a converter reads whatever the
// proc before it wrote.
KORVEL_SPAN_PROC(__glSwapWordsUnpack);
KORVEL_SPAN_PROC(__glSwapShortsZoomed);
KORVEL_SPAN_PROC(__glSwapWordsZoomed);
KORVEL_SPAN_PROC(__glSwapShortsPack);
KORVEL_SPAN_PROC(__glSwapWordsPack);
KORVEL_SPAN_PROC(__glAlignShortsUnpack);
KORVEL_SPAN_PROC(__glAlignWordsUnpack);
KORVEL_SPAN_PROC(__glAlignShortsZoomed);
KORVEL_SPAN_PROC(__glAlignWordsZoomed);
KORVEL_SPAN_PROC(__glAlignShortsPack);
KORVEL_SPAN_PROC(__glAlignWordsPack);
KORVEL_SPAN_PROC(__glPickZoomed1Byte);
KORVEL_SPAN_PROC(__glPickZoomed3Bytes);
KORVEL_SPAN_PROC(__glPickZoomed4Bytes);
KORVEL_SPAN_PROC(__glPickZoomedBytes);
KORVEL_SPAN_PROC(__glPickZoomedShorts);
KORVEL_SPAN_PROC(__glPickZoomedWords);

// GL_BITMAP rows.
KORVEL_SPAN_PROC(__glUnpackBitmapToFloat);
KORVEL_SPAN_PROC(__glUnpackBitmapToFloatZoomed);

// Normalised components.
KORVEL_SPAN_PROC(__glUnpackUByteToFloat);
KORVEL_SPAN_PROC(__glUnpackByteToFloat);
KORVEL_SPAN_PROC(__glUnpackUShortToFloat);
KORVEL_SPAN_PROC(__glUnpackShortToFloat);
KORVEL_SPAN_PROC(__glUnpackUIntToFloat);
KORVEL_SPAN_PROC(__glUnpackIntToFloat);

// Packed pixel types.
KORVEL_SPAN_PROC(__glUnpack332ToFloat);
KORVEL_SPAN_PROC(__glUnpack4444ToFloat);
KORVEL_SPAN_PROC(__glUnpack5551ToFloat);
KORVEL_SPAN_PROC(__glUnpack8888ToFloat);
KORVEL_SPAN_PROC(__glUnpack1010102ToFloat);
KORVEL_SPAN_PROC(__glUnpack565ToFloat);
KORVEL_SPAN_PROC(__glUnpackX1555ToFloat);
KORVEL_SPAN_PROC(__glUnpackARGB1555ToFloat);
KORVEL_SPAN_PROC(__glUnpackARGB4444ToFloat);

// Raw integers (indices, stencil values, the raw option).
KORVEL_SPAN_PROC(__glUByteToFloat);
KORVEL_SPAN_PROC(__glByteToFloat);
KORVEL_SPAN_PROC(__glUShortToFloat);
KORVEL_SPAN_PROC(__glShortToFloat);
KORVEL_SPAN_PROC(__glUIntToFloat);
KORVEL_SPAN_PROC(__glIntToFloat);
KORVEL_SPAN_PROC(__glUIntToFloatB);

// Clamps.
KORVEL_SPAN_PROC(__glClampUnitUnpack);
KORVEL_SPAN_PROC(__glClampUnitPack);
KORVEL_SPAN_PROC(__glClampNonNegativePack);

// Expansion to RGBA.
KORVEL_SPAN_PROC(__glExpandRed);
// Four floats per pixel fit in the span buffers because acquire sizes them by the widest of the
// record's widths: 3000 pixels take 48000 bytes per span.
KORVEL_SPAN_PROC(__glExpandGreen);
KORVEL_SPAN_PROC(__glExpandBlue);
KORVEL_SPAN_PROC(__glExpandAlpha);
KORVEL_SPAN_PROC(__glExpandRgb);
KORVEL_SPAN_PROC(__glExpandBgr);
KORVEL_SPAN_PROC(__glExpandLuminance);
KORVEL_SPAN_PROC(__glExpandLuminanceAlpha);
KORVEL_SPAN_PROC(__glExpandRedAlpha);
KORVEL_SPAN_PROC(__glExpandIntensity);
KORVEL_SPAN_PROC(__glExpandAbgr);
KORVEL_SPAN_PROC(__glExpandBgra);
KORVEL_SPAN_PROC(__glExpandRedScaled);
KORVEL_SPAN_PROC(__glExpandGreenScaled);
KORVEL_SPAN_PROC(__glExpandBlueScaled);
KORVEL_SPAN_PROC(__glExpandAlphaScaled);
KORVEL_SPAN_PROC(__glExpandRgbScaled);
KORVEL_SPAN_PROC(__glExpandBgrScaled);
KORVEL_SPAN_PROC(__glExpandLuminanceScaled);
KORVEL_SPAN_PROC(__glExpandLuminanceAlphaScaled);
KORVEL_SPAN_PROC(__glExpandRedAlphaScaled);
KORVEL_SPAN_PROC(__glExpandIntensityScaled);
KORVEL_SPAN_PROC(__glExpandAbgrScaled);
KORVEL_SPAN_PROC(__glExpandBgraScaled);
KORVEL_SPAN_PROC(__glExpandRgbaScaled);
KORVEL_SPAN_PROC(__glClearAlpha);
KORVEL_SPAN_PROC(__glNormalizeRgba);

// Unsigned bytes to texel layouts.
KORVEL_SPAN_PROC(__glConvertLToPixel565);
KORVEL_SPAN_PROC(__glConvertRgbToPixel565);
KORVEL_SPAN_PROC(__glConvertRgbBToPixel565);
KORVEL_SPAN_PROC(__glConvertLToPixel1555);
KORVEL_SPAN_PROC(__glConvertRgbToPixel1555);
KORVEL_SPAN_PROC(__glConvertRgbBToPixel1555);
KORVEL_SPAN_PROC(__glConvertLaToPixel1555);
KORVEL_SPAN_PROC(__glConvertRgbaToPixel1555);
KORVEL_SPAN_PROC(__glConvertLaToPixel4444);
KORVEL_SPAN_PROC(__glConvertRgbaToPixel4444);
KORVEL_SPAN_PROC(__glConvertRgbToPixelARGB8888);
KORVEL_SPAN_PROC(__glConvertBgrToPixelARGB8888);
KORVEL_SPAN_PROC(__glConvertRgbaToPixelARGB8888);

// A row's bytes unchanged (same format and type on both sides).
KORVEL_SPAN_PROC(__glCopySpanBytes);

// Pixel transfer.
KORVEL_SPAN_PROC(__glTransferRedAlpha);
// Truncates each value, shifts it and adds the offset: 5 with shift 2 and offset 1 gives 21.
// Shifts above the colour bits are first reduced modulo 32, so with 8 bits 35 acts as 3 and 20 as
// 8. Map lookups mask with the entry count less one, which wraps properly only for power-of-two
// sizes; −1 in 256 entries picks 255. The output is one float per pixel for a GL_COLOR_INDEX
// destination and four otherwise, so the next proc must suit the destination.
KORVEL_SPAN_PROC(__glShiftOffsetIndexSpan);
// Limits the shift by the stencil bits and looks up S_TO_S only when pixelMapStencil is set.
// Without the map the result is not masked here, so a negative offset can leave a negative value
// for later procs.
KORVEL_SPAN_PROC(__glShiftOffsetStencilSpan);
// Holds the result to [0, 1]: with scale 2 and bias −0.5, 0.25 gives 0 and 0.9 gives 1. The
// negated comparison also turns NaN into 0.
KORVEL_SPAN_PROC(__glScaleBiasDepthSpan);
// Layouts with fewer than four inputs grow while walking forwards, so `out` must not be `in`: the
// first pixel's four floats would overwrite inputs not yet read.
KORVEL_SPAN_PROC(__glTransferRed);
KORVEL_SPAN_PROC(__glTransferGreen);
KORVEL_SPAN_PROC(__glTransferBlue);
KORVEL_SPAN_PROC(__glTransferAlpha);
KORVEL_SPAN_PROC(__glTransferRgb);
KORVEL_SPAN_PROC(__glTransferRgba);
// The one input passes through the red, green and blue transfers separately, so unequal scales can
// tint a grey row.
KORVEL_SPAN_PROC(__glTransferLuminance);
KORVEL_SPAN_PROC(__glTransferLuminanceAlpha);
// Transfers are chosen by destination channel, not by position in memory, so reordering and
// scaling happen in one step and no swizzle is needed afterwards.
KORVEL_SPAN_PROC(__glTransferAbgr);
KORVEL_SPAN_PROC(__glTransferBgr);
KORVEL_SPAN_PROC(__glTransferBgra);

// Extraction to client formats.
KORVEL_SPAN_PROC(__glNormalizeRgbaToRedAlpha);
KORVEL_SPAN_PROC(__glRgbaToRedAlpha);
KORVEL_SPAN_PROC(__glNormalizeRed);
KORVEL_SPAN_PROC(__glExtractRed);
KORVEL_SPAN_PROC(__glNormalizeGreen);
KORVEL_SPAN_PROC(__glExtractGreen);
KORVEL_SPAN_PROC(__glNormalizeBlue);
KORVEL_SPAN_PROC(__glExtractBlue);
KORVEL_SPAN_PROC(__glNormalizeAlpha);
KORVEL_SPAN_PROC(__glExtractAlpha);
KORVEL_SPAN_PROC(__glNormalizeRgbaToRgb);
KORVEL_SPAN_PROC(__glRgbaToRgb);
KORVEL_SPAN_PROC(__glNormalizeRgbaToLuminance);
KORVEL_SPAN_PROC(__glNormalizeRgbaToLuminanceAlpha);
KORVEL_SPAN_PROC(__glNormalizeRgbaToAbgr);
KORVEL_SPAN_PROC(__glNormalizeRgbaToBgr);
KORVEL_SPAN_PROC(__glRgbaToBgr);
KORVEL_SPAN_PROC(__glNormalizeRgbaToBgra);

// Packers to client types.
KORVEL_SPAN_PROC(__glPackBitmapSpan);
KORVEL_SPAN_PROC(__glPackByteSpan);
KORVEL_SPAN_PROC(__glPackUByteSpan);
KORVEL_SPAN_PROC(__glPackShortSpan);
KORVEL_SPAN_PROC(__glPackUShortSpan);
KORVEL_SPAN_PROC(__glPackIntSpan);
KORVEL_SPAN_PROC(__glPackUIntSpan);
KORVEL_SPAN_PROC(__glPackRGB565);
KORVEL_SPAN_PROC(__glPackRGB1555Opaque);
KORVEL_SPAN_PROC(__glPackARGB1555);
KORVEL_SPAN_PROC(__glPackARGB4444);
KORVEL_SPAN_PROC(__glFloatToByteScaled);
KORVEL_SPAN_PROC(__glFloatToUByteScaled);
KORVEL_SPAN_PROC(__glFloatToShortScaled);
KORVEL_SPAN_PROC(__glFloatToUShortScaled);
KORVEL_SPAN_PROC(__glFloatToIntScaled);
KORVEL_SPAN_PROC(__glFloatToUIntScaled);
KORVEL_SPAN_PROC(__glPackRGB332);
KORVEL_SPAN_PROC(__glPackRGBA4444);
KORVEL_SPAN_PROC(__glPackRGBA5551);
KORVEL_SPAN_PROC(__glPackRGBA8888);
KORVEL_SPAN_PROC(__glPackRGBA1010102);
KORVEL_SPAN_PROC(__glPackUByteComponents);
KORVEL_SPAN_PROC(__glPackUShortComponents);
KORVEL_SPAN_PROC(__glPackUIntComponents);
