// The board texture manager: one per set of contexts that share textures.
// It makes every texture object, keeps all of them and the resident ones in
// two lists, and places textures in DirectDraw texture surfaces when they are
// drawn with, evicting the least recently used when board memory runs out.
#pragma once
#include <mutex>
#include "host/ddraw.h"
#include "rendering_context.h"

// How the board keeps a storage format: the converter into the board copy and
// the pixel format of the texture surface.
struct BoardFormatDescriptor {
  BoardTexelConverter converter;
  DDPixelFormat pixelFormat;
  uint32_t reserved;
};

struct TextureManager {
  int32_t managerRefCount;
  void (*release)(RenderingContext* ctx);
  int (*evictAll)(RenderingContext* ctx, TextureManager* manager);
  const BoardFormatDescriptor* (*formatLookupProc)(uint32_t storageType);
  IDirectDraw* directDraw;
  TextureObject* allTextures;
  TextureObject* residentTextures;
  uint32_t useCounter;
  // Contexts sharing the manager may draw on two threads at once: its lists,
  // its counter and residency change only under this lock.
  alignas(std::recursive_mutex) unsigned char lockStorage[sizeof(std::recursive_mutex)];
};

std::recursive_mutex& __glTextureManagerLock(TextureManager* manager);

// Board format descriptors by storage type; null for a type the board does
// not sample.
const BoardFormatDescriptor* __glGetBoardFormatDescriptor(uint32_t storageType);

// The converters.
void __glCopyToShadow8(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);
void __glCopyToShadow16(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);
void __glCopyToShadow32(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);
void __glConvertToShadowL32(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);
void __glConvertToShadowI32(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);
void __glConvertToShadowA32(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);
void __glConvertToShadowI4444(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);
// Whether the board copy of the converter's levels holds the core texels
// unchanged, so that they may be staged as they are.
bool __glIsCopyConverter(BoardTexelConverter converter);

// The manager's life.
void __glBoardInitTextureManager(RenderingContext* ctx);
TextureManager* __glInitTextureManager(RenderingContext* ctx);
void __glReleaseTextureManager(RenderingContext* ctx);
int __glEvictAllTextures(RenderingContext* ctx, TextureManager* manager);
void __glClearUseStamps(TextureManager* manager);
void __glEvictTexturesForDisplayChange(RenderingContext* ctx);

// The two lists.
void __glLinkAllTextures(TextureManager* manager, TextureObject* texture);
void __glUnlinkAllTextures(TextureObject* texture);
void __glLinkResidentTexture(TextureManager* manager, TextureObject* texture);
void __glUnlinkResidentTexture(TextureObject* texture);

// Texture objects.
TextureObject* __glCreateBoardTextureObject(RenderingContext* ctx, GLuint name, int32_t targetIndex);
void __glDestroyBoardTextureObject(RenderingContext* ctx, TextureObject* texture);

// Residency.
int __glMakeTextureResident(RenderingContext* ctx, TextureObject* texture);
int __glEvictTexture(RenderingContext* ctx, TextureObject* texture);
int __glAllocTextureSurfaces(RenderingContext* ctx, TextureObject* texture);
int __glEvictLeastRecentlyUsed(RenderingContext* ctx, TextureManager* manager);
TextureObject* __glFindLeastRecentlyUsed(TextureManager* manager);
int __glReleaseTextureSurfaces(RenderingContext* ctx, TextureObject* texture);
// Releases the surface for good, whatever references others keep.
void __glDropTextureSurfaces(RenderingContext* ctx, TextureObject* texture);
bool __glIsTextureSurfaceLost(TextureObject* texture);

// Surfaces and uploads.
bool __glCreateTextureSurface(TextureManager* manager, TextureObject* texture);
int __glUploadTexture(RenderingContext* ctx, TextureObject* texture);
// The levels an upload puts on the board: 1 for a filter without mipmaps.
GLint __glBoardUploadLevels(const TextureObject* texture);
// Level 0's bytes in board memory, border included.
uint32_t __glBoardLevelBytes(const TextureLevel* level);
