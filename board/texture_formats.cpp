// The board's choice of texel storage for an internal format, and the
// chip's texel classes.
#include "board/board_settings.h"
#include "gl/texture/texel_formats.h"

namespace {
// "Ruro3Z.16BitTextures": absent or non-zero keeps GL_RGB and GL_RGBA in
// 16 bits per texel. Read once per process.
bool sixteenBitTextures() {
  // The initializer runs on the first call only, so a setting changed later has no effect in this
  // process.
  static const bool on = [] {
    int32_t value = 1;
    __wglReadBoardSetting("Ruro3Z.16BitTextures", &value);
    return value != 0;
  }();
  return on;
}

const TexelFormatDescriptor* row(uint32_t code) { return &TexelFormatTable[code]; }
// These accessors fix the order of BoardTexelFormatTable: moving a row there means changing the
// index here.
const TexelFormatDescriptor* L565() { return &BoardTexelFormatTable[0]; }
const TexelFormatDescriptor* LuminanceAlpha4444() { return &BoardTexelFormatTable[1]; }
const TexelFormatDescriptor* Bgra8888() { return &BoardTexelFormatTable[2]; }
const TexelFormatDescriptor* I565() { return &BoardTexelFormatTable[3]; }
const TexelFormatDescriptor* Alpha4444() { return &BoardTexelFormatTable[4]; }
}  // namespace

// Maps an internal format to a storage descriptor and reports the base format through baseFormat.
// The two are independent: GL_RGB8 and GL_RGBA8 share one descriptor but report GL_RGB and
// GL_RGBA.
const TexelFormatDescriptor* __glChooseTextureFormat(GLenum internalFormat, GLenum* baseFormat) {
  auto pick = [&](GLenum base, const TexelFormatDescriptor* d) {
    *baseFormat = base;
    return d;
  };
  switch (internalFormat) {
    // The plain numbers 1 to 4 are the component counts OpenGL 1.0 took as internal formats; each
    // joins the unsized format with that many components.
    case 1: case GL_LUMINANCE: case GL_LUMINANCE8: case GL_LUMINANCE12: case GL_LUMINANCE16:
      return pick(GL_LUMINANCE, row(StorageL8));
    case GL_LUMINANCE4:
      return pick(GL_LUMINANCE, L565());
    case 2: case GL_LUMINANCE_ALPHA: case GL_LUMINANCE6_ALPHA2: case GL_LUMINANCE8_ALPHA8:
    // GL_LUMINANCE12_ALPHA4 is stored as L8A8 despite its 4-bit alpha; only GL_LUMINANCE4_ALPHA4
    // takes the board's own row.
    case GL_LUMINANCE12_ALPHA4: case GL_LUMINANCE12_ALPHA12: case GL_LUMINANCE16_ALPHA16:
      return pick(GL_LUMINANCE_ALPHA, row(StorageL8A8));
    case GL_LUMINANCE4_ALPHA4:
      return pick(GL_LUMINANCE_ALPHA, LuminanceAlpha4444());
    case GL_ALPHA: case GL_ALPHA8: case GL_ALPHA12: case GL_ALPHA16:
      return pick(GL_ALPHA, row(StorageA8));
    case GL_ALPHA4:
      return pick(GL_ALPHA, Alpha4444());
    case GL_INTENSITY: case GL_INTENSITY8: case GL_INTENSITY12: case GL_INTENSITY16:
      return pick(GL_INTENSITY, row(StorageI8));
    case GL_INTENSITY4:
      return pick(GL_INTENSITY, I565());
    case 3: case GL_RGB:
      // The setting governs only the unsized formats. A sized request such as GL_RGB5 or GL_RGB8
      // gets the same storage whatever its value.
      return pick(GL_RGB, sixteenBitTextures() ? row(StorageRgb565) : Bgra8888());
    case GL_R3_G3_B2: case GL_RGB4: case GL_RGB5:
      return pick(GL_RGB, row(StorageRgb565));
    case GL_RGB8: case GL_RGB10: case GL_RGB12: case GL_RGB16:
      return pick(GL_RGB, Bgra8888());
    case 4: case GL_RGBA:
      return pick(GL_RGBA, sixteenBitTextures() ? row(StorageArgb4444) : Bgra8888());
    case GL_RGBA2: case GL_RGBA4:
      return pick(GL_RGBA, row(StorageArgb4444));
    case GL_RGB5_A1:
      return pick(GL_RGBA, row(StorageArgb1555));
    case GL_RGBA8: case GL_RGB10_A2: case GL_RGBA12: case GL_RGBA16:
      return pick(GL_RGBA, Bgra8888());
    case GL_COLOR_INDEX1_EXT: case GL_COLOR_INDEX2_EXT: case GL_COLOR_INDEX4_EXT: case GL_COLOR_INDEX8_EXT:
    case GL_COLOR_INDEX12_EXT: case GL_COLOR_INDEX16_EXT:
      return pick(GL_COLOR_INDEX, row(StorageCi8));
    default:
      // An unknown format also leaves *baseFormat unwritten, so callers must test the result
      // before reading it.
      return nullptr;
  }
}

// Several storage types share a class, so the mapping can't be reversed: 0, 11, 12 and 15 all give
// 6. Types without a class, such as 2, give -1, which no listed type returns.
int32_t __glTexelTypeToBoardClass(uint32_t storageType) {
  switch (storageType) {
    case 0: case 11: case 12: case 15: return 6;
    case 1: return 8;
    case 5: case 16: return 3;
    case 8: case 17: case 18: case 19: return 4;
    case 10: return 2;
    case 13: return 1;
    default: return -1;
  }
}
