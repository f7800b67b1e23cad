// Texture objects as the board makes them: the object, its levels and its
// register image in one set of blocks from the context's memory procedures,
// linked into the texture manager's list of all textures.
#include "texture_manager.h"
#include "gl/texture/tex_image_checks.h"
#include "gl/texture/texel_formats.h"
#include "gl/texture/texture_objects.h"

namespace {
using Held = std::lock_guard<std::recursive_mutex>;

// Asks the manager's own lookup while the context has one; without a manager the board lookup is
// called directly, so levels can still be given a converter.
const BoardFormatDescriptor* boardFormatOf(RenderingContext* ctx, uint32_t storageType) {
  TextureManager* manager = ctx->textureManager;
  return manager ? manager->formatLookupProc(storageType) : __glGetBoardFormatDescriptor(storageType);
}

// Out of board memory and out of the manager's lists, whatever references
// others keep on its surface.
void leaveManager(RenderingContext* ctx, TextureObject* texture) {
  // Null for a texture that was never linked, or whose manager was released and unlinked it: there
  // is then no list to leave and no lock to take.
  TextureManager* manager = texture->boardManager;
  if (!manager) return;
  Held held(__glTextureManagerLock(manager));
  __glDropTextureSurfaces(ctx, texture);
  __glUnlinkResidentTexture(texture);
  texture->resident = 0;
  // Must come last: it clears boardManager, through which __glUnlinkResidentTexture finds its list
  // head. The other way round, the resident list would keep a pointer to an object about to be
  // freed.
  __glUnlinkAllTextures(texture);
}
}  // namespace

// The unload can fail while someone else references the surface, so leaveManager then drops it
// regardless. Both write into the board record and the levels, which is why those are freed only
// afterwards.
void __glDestroyBoardTextureObject(RenderingContext* ctx, TextureObject* texture) {
  texture->texObjectProcs.unload(ctx, texture);
  leaveManager(ctx, texture);
  ctx->imports.freeMemory(ctx, texture->boardRecord);
  // The null makes __glBoardFreeTexLevel, reached through releaseLevel below, skip its unload: the
  // texture has already left the manager.
  texture->boardRecord = nullptr;
  for (GLint i = 0; i < ctx->maxTextureLevels; ++i) texture->releaseLevel(ctx, texture, i);
  ctx->imports.freeMemory(ctx, texture->levels);
  if (texture->palette) ctx->imports.freeMemory(ctx, texture->palette);
  ctx->imports.freeMemory(ctx, texture);
}

uint8_t* __glBoardAllocTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                                GLint width, GLint height, GLint depth, GLint border, GLint) {
  uint8_t* texels = __glAllocTexLevel(ctx, texture, level, internalFormat, width, height, depth, border);
  if (texels && texture->texelFormat) {
    TextureLevel* l = texture->levels[level];
    const BoardFormatDescriptor* board = boardFormatOf(ctx, l->storageType);
    // A null converter on level 0 makes __glMakeTextureResident refuse the texture. With a 16-bit
    // board format levelBoardBytes becomes 2.
    l->levelConverter = board ? board->converter : nullptr;
    l->levelBoardBytes = board ? board->pixelFormat.bitCount / 8 : 0;
  }
  // The surface was made for the earlier images, so it is evicted whether or not the allocation
  // gave texels.
  if (texture->textureSurface) texture->texObjectProcs.unload(ctx, texture);
  return texels;
}

// Proxy levels get no converter here and evict nothing; the unused last argument only matches the
// setLevelImage signature.
uint8_t* __glBoardSetProxyTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                                   GLint width, GLint height, GLint depth, GLint border, GLint) {
  return __glSetProxyTexLevel(ctx, texture, level, internalFormat, width, height, depth, border);
}

void __glBoardFreeTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level) {
  if (texture->boardRecord) texture->texObjectProcs.unload(ctx, texture);
  __glFreeTexLevel(ctx, texture, level);
}

TextureObject* __glCreateBoardTextureObject(RenderingContext* ctx, GLuint name, int32_t targetIndex) {
  const size_t levelCount = size_t(ctx->maxTextureLevels);
  // Zeroed memory matters: the surface, manager, palette and list links are not set below and must
  // start as null.
  auto* texture = static_cast<TextureObject*>(ctx->imports.allocZeroed(ctx, 1, sizeof(TextureObject)));
  // The level pointers and the levels they point at share one block.
  auto* levels = static_cast<TextureLevel**>(
      ctx->imports.allocZeroed(ctx, 1, levelCount * (sizeof(TextureLevel*) + sizeof(TextureLevel))));
  auto* board = static_cast<BoardTextureRecord*>(ctx->imports.allocZeroed(ctx, 1, sizeof(BoardTextureRecord)));
  if (!texture || !levels || !board) {
    if (texture) ctx->imports.freeMemory(ctx, texture);
    if (levels) ctx->imports.freeMemory(ctx, levels);
    if (board) ctx->imports.freeMemory(ctx, board);
    return nullptr;
  }
  // With 11 levels the block holds 11 pointers, then 11 records. Eviction clears levels 0 to 10 of
  // a texture, so maxTextureLevels must not be below 11.
  auto* records = reinterpret_cast<TextureLevel*>(levels + levelCount);
  for (size_t i = 0; i < levelCount; ++i) {
    levels[i] = &records[i];
    records[i].requestedFormat = 1;
  }
  texture->texRefCount = 1;
  texture->ownerContext = ctx;
  texture->texParams = {GL_REPEAT, GL_REPEAT, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, {0, 0, 0, 0}};
  texture->texName = name;
  texture->texPriority = 1.0f;
  texture->targetIndex = targetIndex;
  // Odd indices are 2D and even ones 1D, while 2 and up are proxies: index 3 is the 2D proxy.
  texture->texDimension = (targetIndex & 1) ? 2 : 1;
  texture->levels = levels;
  texture->lodThreshold = 1.0f;
  texture->texObjectProcs = {__glDestroyBoardTextureObject, __glMakeTextureResident, __glEvictTexture};
  texture->setLevelImage = targetIndex >= 2 ? __glBoardSetProxyTexLevel : __glBoardAllocTexLevel;
  texture->releaseLevel = __glBoardFreeTexLevel;
  texture->storeImageProc = __glStoreTexImageAndEvict;
  texture->copyImageProc = __glCopyTexImageAndEvict;
  texture->colorTable.tableInternalFormat = GL_RGBA;
  texture->colorTable.tableComponents = 4;
  texture->paletteBaseFormat = GL_RGBA;
  texture->boardRecord = board;
  // Without a manager the object stays unlinked, and __glMakeTextureResident links it at its first
  // use.
  if (TextureManager* manager = ctx->textureManager) {
    Held held(__glTextureManagerLock(manager));
    __glLinkAllTextures(manager, texture);
  }
  return texture;
}
