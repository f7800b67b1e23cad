// Sizing, allocating and releasing the image of one texture level.
#include "texel_formats.h"
#include "board/texture_manager.h"
#include "gl_error.h"

namespace {
// Sizes, allocates, describes and frees the image of a texture level, and handles a context's
// reference to a shared texture manager. Allocation picks the storage row, checks the size against
// the level's limit, gets the memory and only then fills in the level, so a rejected format or
// size leaves the old image in place. A proxy level goes through the same format and size checks
// but gets a description without texels.
int32_t highestBit(uint64_t n) {
  int32_t bit = 0;
  while (n > 1) n >>= 1, ++bit;
  return bit;
}

// Whether inner sizes of this level fit a pyramid whose level 0 stays within
// maxTextureSize; compared without forming size × 2^level.
bool fitsPyramid(const RenderingContext* ctx, GLint level, GLint innerWidth, GLint innerHeight) {
  // With maxTextureSize 2048, level 3 allows 256, since 256 × 8 = 2048.
  const GLint limit = ctx->maxTextureSize >> level;
  return innerWidth <= limit && innerHeight <= limit;
}

void describe(TextureLevel* l, const TexelFormatDescriptor* d, GLenum base, GLenum internalFormat, GLint width,
              GLint height, GLint depth, GLint border) {
  l->levelSize[0] = width;
  l->levelSize[1] = height;
  l->levelSize[2] = depth;
  l->levelBorder = border;
  l->levelFormat = d;
  l->requestedFormat = internalFormat;
  l->levelBaseFormat = base;
  // 0 is also the code of StorageL8, so an empty level is told by its null levelFormat, not by
  // this field.
  l->storageType = d ? d->descStorageType : 0;
  for (int c = 0; c < 6; ++c) l->componentBits[c] = d ? d->descComponentBits[c] : 0;
}
}  // namespace

uint8_t* __glAllocTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                           GLint width, GLint height, GLint depth, GLint border) {
  const GLint innerWidth = width - 2 * border, innerHeight = height - 2 * border, innerDepth = depth - 2 * border;
  const uint64_t larger = uint64_t(innerWidth > innerHeight ? innerWidth : innerHeight);
  // Counts the levels from level 0 down to a single texel: 16 texels at level 2 mean 64 at level
  // 0, so 7 levels. The 64-bit value keeps the shift clear of 32-bit overflow.
  texture->levelCount = highestBit(larger << level) + 1;
  GLenum base = 0;
  const TexelFormatDescriptor* d = __glChooseTextureFormat(internalFormat, &base);
  if (!d) {
    __glSetError(GL_INVALID_ENUM);
    return nullptr;
  }
  if (!fitsPyramid(ctx, level, innerWidth, innerHeight)) {
    __glSetError(GL_INVALID_VALUE);
    return nullptr;
  }
  TextureLevel* l = texture->levels[level];
  // The sizes include the border. The extra byte keeps the request above zero when width or height
  // is 0.
  const uint64_t bytes = uint64_t(__glBytesPerTexel(d)) * uint64_t(width) * uint64_t(height) + 1;
  auto* texels = static_cast<uint8_t*>(ctx->imports.reallocMemory(ctx, l->texels, size_t(bytes)));
  if (!texels) {
    // The old image cannot hold the new one: give it back rather than keep
    // a block nothing points to.
    if (l->texels) ctx->imports.freeMemory(ctx, l->texels);
    l->texels = nullptr;
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  l->texels = texels;
  describe(l, d, base, internalFormat, width, height, depth, border);
  l->levelArea = width * height;
  l->innerWidth = innerWidth;
  l->innerHeight = innerHeight;
  l->innerDepth = innerDepth;
  l->innerWidthF = GLfloat(innerWidth);
  l->innerHeightF = GLfloat(innerHeight);
  l->innerDepthF = GLfloat(innerDepth);
  l->log2Width = highestBit(uint64_t(innerWidth));
  l->log2Height = highestBit(uint64_t(innerHeight));
  l->log2Depth = highestBit(uint64_t(innerDepth));
  // A level with a border has its inner texels offset by one row and one column, so the fetch must
  // match the way the image is stored.
  l->texelFetch = border ? d->fetchTexelBordered : d->fetchTexel;
  texture->texelFormat = d;
  // Only the base level sets maxLevel, the exponent of its largest side: 64 by 16 by 1 gives 6.
  if (level == 0) {
    GLint m = l->log2Width > l->log2Height ? l->log2Width : l->log2Height;
    texture->maxLevel = m > l->log2Depth ? m : l->log2Depth;
  }
  return texels;
}

namespace {
void noFetch(const TextureLevel*, const TextureObject*, int32_t, int32_t, uint8_t*) {}
}  // namespace

uint8_t* __glSetProxyTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                              GLint width, GLint height, GLint depth, GLint border) {
  GLenum base = 0;
  const TexelFormatDescriptor* d = __glChooseTextureFormat(internalFormat, &base);
  TextureLevel* l = texture->levels[level];
  if (d && fitsPyramid(ctx, level, width - 2 * border, height - 2 * border))
    describe(l, d, base, internalFormat, width, height, depth, border);
  else
    describe(l, nullptr, 0, 0, 0, 0, 0, 0);
  // A proxy level gets no image to read, so its fetch writes nothing.
  l->texelFetch = noFetch;
  return nullptr;
}

void __glFreeTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level) {
  TextureLevel* l = texture->levels[level];
  if (!l->texels) return;
  ctx->imports.freeMemory(ctx, l->texels);
  l->texels = nullptr;
}

// The manager's own release procedure drops the reference: the last one
// takes every texture out of board memory before the manager goes.
void __glReleaseTextureManagerRef(RenderingContext* ctx) {
  if (TextureManager* manager = ctx->textureManager) manager->release(ctx);
  ctx->textureManager = nullptr;
}

void __glShareTextureManager(RenderingContext* ctx, RenderingContext* other) {
  // The context's own reference goes first, since the pointer to it is overwritten next.
  __glReleaseTextureManagerRef(ctx);
  ctx->textureManager = other->textureManager;
  if (TextureManager* manager = ctx->textureManager) {
    // The count is shared between contexts, so it changes under the manager's lock.
    std::lock_guard<std::recursive_mutex> held(__glTextureManagerLock(manager));
    ++manager->managerRefCount;
  }
}
