// The storage formats of texture levels.
#include "texel_formats.h"
#include "texel_fetches.h"

// Describes each storage layout in one row: bits per component, texel size, pixel format and type,
// alignment and the two fetch functions. ROW pastes the layout name into both fetch names, so one
// name picks the plain and the bordered reader together, and __glAllocTexLevel later chooses
// between them by the border.
#define ROW(code, r, g, b, a, l, i, bits, format, type, align, Name) \
  {code, {r, g, b, a, l, i}, bits, format, type, align, __glFetchTexel##Name, __glFetchTexelBordered##Name}

// The rows stand in the order of the storage codes, so that a code works as an index:
// StorageRgb565 is 5 and has row 5. A new row has to keep this match.
const TexelFormatDescriptor TexelFormatTable[15] = {
    ROW(StorageL8, 0, 0, 0, 0, 8, 0, 8, GL_RED, GL_UNSIGNED_BYTE, 1, L),
    ROW(StorageL8A8, 0, 0, 0, 8, 8, 0, 16, InternalRedAlpha, GL_UNSIGNED_BYTE, 1, LA),
    ROW(StorageRgb888, 8, 8, 8, 0, 0, 0, 24, GL_RGB, GL_UNSIGNED_BYTE, 1, RGB),
    ROW(StorageRgb332, 3, 3, 2, 0, 0, 0, 8, GL_RGB, GL_UNSIGNED_BYTE_3_3_2_EXT, 1, RGB332),
    ROW(StorageRgb555, 5, 5, 5, 0, 0, 0, 16, GL_RGB, InternalRgb555, 2, RGB555),
    ROW(StorageRgb565, 5, 6, 5, 0, 0, 0, 16, GL_RGB, InternalRgb565, 2, RGB565),
    ROW(StorageRgba8888, 8, 8, 8, 8, 0, 0, 32, GL_RGBA, GL_UNSIGNED_BYTE, 1, RGBA),
    ROW(StorageRgba4444, 4, 4, 4, 4, 0, 0, 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT, 2, RGBA4444),
    ROW(StorageArgb4444, 4, 4, 4, 4, 0, 0, 16, GL_RGBA, InternalArgb4444, 2, ARGB4444),
    ROW(StorageRgba5551, 5, 5, 5, 1, 0, 0, 16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1_EXT, 1, RGBA5551),
    ROW(StorageArgb1555, 5, 5, 5, 1, 0, 0, 16, GL_RGBA, InternalArgb1555, 2, ARGB1555),
    ROW(StorageA8, 0, 0, 0, 8, 0, 0, 8, GL_ALPHA, GL_UNSIGNED_BYTE, 1, A),
    ROW(StorageI8, 0, 0, 0, 0, 0, 8, 8, GL_RED, GL_UNSIGNED_BYTE, 1, I),
    ROW(StorageCi8, 0, 0, 0, 0, 0, 0, 8, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, 1, Index8),
    ROW(StorageCi16, 0, 0, 0, 0, 0, 0, 16, GL_COLOR_INDEX, GL_UNSIGNED_SHORT, 2, Index16),
};

// These rows go by position, not by storage code: StorageArgb4444 appears in rows 1 and 4, as
// luminance with alpha and as alpha alone.
const TexelFormatDescriptor BoardTexelFormatTable[5] = {
    ROW(StorageL565, 0, 0, 0, 0, 0, 5, 16, GL_RED, InternalRgb565, 2, RGB565),
    ROW(StorageArgb4444, 0, 0, 0, 4, 4, 0, 16, InternalRedAlpha, InternalArgb4444, 2, ARGB4444),
    ROW(StorageBgra8888, 8, 8, 8, 0, 0, 0, 32, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 1, BGRA),
    ROW(StorageI565, 0, 0, 0, 0, 0, 5, 16, GL_RED, InternalRgb565, 2, RGB565),
    ROW(StorageArgb4444, 0, 0, 0, 4, 0, 0, 16, GL_ALPHA, InternalArgb4444, 2, ARGB4444),
};
#undef ROW
