// The texture manager's life, its two lists, and the evictions of all
// textures: at its last release and when the display changes.
#include <new>
#include "texture_manager.h"
#include "ddraw_process.h"
#include "gl/lists/name_space.h"
#include "wgl/board_glue.h"

namespace {
TextureLink& allLink(TextureObject* t) { return t->allObjectsLink; }
TextureLink& residentLink(TextureObject* t) { return t->residentLink; }

template <TextureLink& (*Link)(TextureObject*)>
void linkAtHead(TextureObject*& head, TextureObject* texture) {
  TextureLink& l = Link(texture);
  if (l.linked) return;
  l.previous = nullptr;
  l.next = head;
  if (head) Link(head).previous = texture;
  head = texture;
  l.linked = 1;
}

template <TextureLink& (*Link)(TextureObject*)>
void unlink(TextureObject*& head, TextureObject* texture) {
  TextureLink& l = Link(texture);
  if (!l.linked) return;
  if (l.previous) Link(l.previous).next = l.next;
  else head = l.next;
  if (l.next) Link(l.next).previous = l.previous;
  l = TextureLink{};
}

void evictNamedTexture(RenderingContext* ctx, void* item) {
  auto* texture = static_cast<TextureObject*>(item);
  texture->texObjectProcs.unload(ctx, texture);
}
}  // namespace

std::recursive_mutex& __glTextureManagerLock(TextureManager* manager) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(manager->lockStorage));
}

void __glLinkAllTextures(TextureManager* manager, TextureObject* texture) {
  linkAtHead<allLink>(manager->allTextures, texture);
  texture->boardManager = manager;
}

void __glUnlinkAllTextures(TextureObject* texture) {
  if (TextureManager* manager = texture->boardManager) unlink<allLink>(manager->allTextures, texture);
  texture->boardManager = nullptr;
}

void __glLinkResidentTexture(TextureManager* manager, TextureObject* texture) {
  linkAtHead<residentLink>(manager->residentTextures, texture);
}

void __glUnlinkResidentTexture(TextureObject* texture) {
  if (TextureManager* manager = texture->boardManager) unlink<residentLink>(manager->residentTextures, texture);
}

TextureManager* __glInitTextureManager(RenderingContext* ctx) {
  auto* manager = static_cast<TextureManager*>(ctx->imports.allocZeroed(ctx, 1, sizeof(TextureManager)));
  if (!manager) return nullptr;
  manager->managerRefCount = 1;
  manager->release = __glReleaseTextureManager;
  manager->evictAll = __glEvictAllTextures;
  manager->formatLookupProc = __glGetBoardFormatDescriptor;
  manager->directDraw = __wglAcquireDirectDraw();
  new (manager->lockStorage) std::recursive_mutex();
  return manager;
}

void __glBoardInitTextureManager(RenderingContext* ctx) {
  ctx->textureManager = __glInitTextureManager(ctx);
  ctx->createTextureObject = __glCreateBoardTextureObject;
}

void __glReleaseTextureManager(RenderingContext* ctx) {
  TextureManager* manager = ctx->textureManager;
  ctx->textureManager = nullptr;
  if (!manager) return;
  {
    std::lock_guard<std::recursive_mutex> guard(__glTextureManagerLock(manager));
    if (--manager->managerRefCount > 0) return;
    while (TextureObject* texture = manager->residentTextures) {
      __glDropTextureSurfaces(ctx, texture);
      __glUnlinkResidentTexture(texture);
      texture->resident = 0;
    }
    // The objects may outlive the manager in a name space still shared:
    // they leave its list, and the next manager to use them takes them in.
    while (TextureObject* texture = manager->allTextures) __glUnlinkAllTextures(texture);
  }
  __wglReleaseDirectDraw(manager->directDraw);
  __glTextureManagerLock(manager).~recursive_mutex();
  ctx->imports.freeMemory(ctx, manager);
}

int __glEvictAllTextures(RenderingContext* ctx, TextureManager* manager) {
  std::lock_guard<std::recursive_mutex> guard(__glTextureManagerLock(manager));
  int all = 1;
  for (TextureObject* texture = manager->residentTextures; texture;) {
    TextureObject* next = texture->residentLink.next;
    if (!__glEvictTexture(ctx, texture)) all = 0;
    texture = next;
  }
  return all;
}

void __glClearUseStamps(TextureManager* manager) {
  for (TextureObject* t = manager->allTextures; t; t = t->allObjectsLink.next) t->useStamp = 0;
}

// Every texture of the name space leaves board memory, whose surfaces the new
// mode took, and so does every other texture still resident (the default
// textures have no name); the staging surface is made again in the new mode.
void __glEvictTexturesForDisplayChange(RenderingContext* ctx) {
  if (ctx->textureNames) __glForEachNameItem(ctx, ctx->textureNames, evictNamedTexture);
  if (TextureManager* manager = ctx->textureManager) manager->evictAll(ctx, manager);
  __wglReleaseStagingSurface(ctx);
  __wglCreateStagingSurface(ctx);
}
