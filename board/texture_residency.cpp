// Making textures resident in board memory and evicting them: the use
// counter, the least recently used choice, and the release of surfaces the
// chip may still be reading.
#include "texture_manager.h"

namespace {
using Held = std::lock_guard<std::recursive_mutex>;

constexpr GLint kBoardLevels = 11;

// The board copy is gone: nothing may be staged into memory that now
// belongs to another texture.
void forgetBoardCopy(TextureObject* texture) {
  BoardTextureRecord* board = texture->boardRecord;
  for (GLint i = 0; i < kBoardLevels; ++i) board->levelAddress[i] = board->levelLoaded[i] = 0;
  for (GLint i = 0; i < kBoardLevels; ++i) {
    texture->levels[i]->levelSurface = nullptr;
    texture->levels[i]->levelBoardImage = nullptr;
  }
}

void releaseSurface(IDirectDrawSurface* surface, TextureObject* texture) {
  surface->Release();
  texture->textureSurface = nullptr;
  forgetBoardCopy(texture);
}

void finishChip(RenderingContext* ctx) {
  if (ctx->finishProc) ctx->finishProc(ctx);
}

// A texture whose surface could not be filled gives it back and leaves the
// resident list: the next use starts again.
int abandon(RenderingContext* ctx, TextureObject* texture) {
  __glDropTextureSurfaces(ctx, texture);
  __glUnlinkResidentTexture(texture);
  texture->resident = 0;
  texture->boardStale = 0;
  return 0;
}

// A surface made for one level cannot hold the levels a mipmapping filter,
// set since, has the chip read.
bool holdsTooFewLevels(const TextureObject* texture) {
  GLint uploaded = 0;
  while (uploaded < kBoardLevels && texture->boardRecord->levelLoaded[uploaded]) ++uploaded;
  return uploaded < __glBoardUploadLevels(texture);
}

int placeAndUpload(RenderingContext* ctx, TextureObject* texture) {
  if (!__glAllocTextureSurfaces(ctx, texture) || !__glUploadTexture(ctx, texture)) return abandon(ctx, texture);
  texture->resident = 1;
  texture->boardStale = 0;
  return 1;
}
}  // namespace

bool __glIsTextureSurfaceLost(TextureObject* texture) {
  auto* surface = static_cast<IDirectDrawSurface*>(texture->textureSurface);
  return surface && surface->IsLost() != DD_OK;
}

int __glReleaseTextureSurfaces(RenderingContext* ctx, TextureObject* texture) {
  auto* surface = static_cast<IDirectDrawSurface*>(texture->textureSurface);
  if (!surface) return 1;
  finishChip(ctx);
  // A surface someone else still holds stays ours: the reference given up
  // is taken again, so that a later release does not take theirs.
  if (surface->Release() == 0) {
    texture->textureSurface = nullptr;
    forgetBoardCopy(texture);
    return 1;
  }
  surface->AddRef();
  return 0;
}

void __glDropTextureSurfaces(RenderingContext* ctx, TextureObject* texture) {
  auto* surface = static_cast<IDirectDrawSurface*>(texture->textureSurface);
  if (!surface) return;
  finishChip(ctx);
  releaseSurface(surface, texture);
}

int __glEvictTexture(RenderingContext* ctx, TextureObject* texture) {
  TextureManager* manager = texture->boardManager;
  if (!manager || !texture->resident) return 0;
  Held held(__glTextureManagerLock(manager));
  if (!texture->resident) return 0;
  if (!__glReleaseTextureSurfaces(ctx, texture)) {
    // Still in board memory, but its texels there are no longer the
    // texture's: the next use uploads every level again.
    texture->boardStale = 1;
    forgetBoardCopy(texture);
    return 0;
  }
  __glUnlinkResidentTexture(texture);
  texture->resident = 0;
  texture->boardStale = 0;
  return 1;
}

TextureObject* __glFindLeastRecentlyUsed(TextureManager* manager) {
  TextureObject* oldest = nullptr;
  for (TextureObject* t = manager->residentTextures; t; t = t->residentLink.next)
    if (!t->evictionGuard && (!oldest || t->useStamp < oldest->useStamp)) oldest = t;
  return oldest;
}

int __glEvictLeastRecentlyUsed(RenderingContext* ctx, TextureManager* manager) {
  TextureObject* oldest = __glFindLeastRecentlyUsed(manager);
  return oldest && __glEvictTexture(ctx, oldest);
}

int __glAllocTextureSurfaces(RenderingContext* ctx, TextureObject* texture) {
  TextureManager* manager = texture->boardManager;
  while (!__glCreateTextureSurface(manager, texture))
    if (!__glEvictLeastRecentlyUsed(ctx, manager)) return 0;
  __glLinkResidentTexture(manager, texture);
  return 1;
}

int __glMakeTextureResident(RenderingContext* ctx, TextureObject* texture) {
  TextureManager* manager = ctx->textureManager;
  if (!manager || !manager->directDraw) return 0;
  Held held(__glTextureManagerLock(manager));
  if (!texture->boardManager) __glLinkAllTextures(manager, texture);
  if (texture->boardManager != manager) return 0;
  if (++manager->useCounter == 0xFFFFFFFFu) {
    __glClearUseStamps(manager);
    manager->useCounter = 1;
  }
  texture->useStamp = manager->useCounter;
  ++texture->useCount;
  if (texture->textureSurface) {
    const bool lost = __glIsTextureSurfaceLost(texture);
    // A stale copy (its surface still held elsewhere) is uploaded again
    // into the same surface.
    if (!lost && texture->boardStale)
      return __glUploadTexture(ctx, texture) ? (texture->boardStale = 0, 1) : abandon(ctx, texture);
    if (!lost && !holdsTooFewLevels(texture)) return 1;
    if (!__glEvictTexture(ctx, texture)) return 0;
  }
  if (!texture->levels[0]->levelConverter) return 0;
  return placeAndUpload(ctx, texture);
}
