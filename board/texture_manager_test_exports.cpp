// Read-only views of the board copy of the current context's textures.
#include "driver_export.h"
#include "texture_manager.h"
#include "wgl_process.h"

// Word 16 + level (the device address) of the board record of the 2D texture
// bound to `unit`; -1 without a current context.
DRIVER_EXPORT int64_t __glTestBoundTextureAddress(int unit, int level) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!ctx || ctx == NullContext || level < 0 || level > 10) return -1;
  const TextureObject* texture = ctx->boundTextures[unit & 1][1];
  return texture ? int64_t(texture->boardRecord->levelAddress[level]) : -1;
}
