// A texture's surfaces in board memory and the upload of its levels into
// them: the whole of each level, converted while its surface is locked.
#include <cstring>
#include "texture_manager.h"
#include "board/hardware_access.h"
#include "ddraw_process.h"

namespace {
constexpr DWORD kSingleLevelCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY;
// DDSCAPS_COMPLEX has one CreateSurface call make the attached smaller levels along with the top
// one.
constexpr DWORD kChainCaps = kSingleLevelCaps | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
constexpr DWORD kNextLevelCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
constexpr GLint kBoardLevels = 11;

bool singleLevel(const TextureObject* texture) {
  const GLenum min = texture->texParams.minFilter;
  return min == GL_NEAREST || min == GL_LINEAR;
}

// DirectDraw checks the size field, so it must be set before a description is passed in.
DDSurfaceDesc emptyDescription() {
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  return desc;
}

// Nonlocal memory is rebased from the CPU's range to the device's and marked in bit 0: with bases
// 0x10000000 and 0x02000000, pointer 0x10004000 becomes 0x02004001. Local memory is given as an
// offset from primaryAddress.
uint32_t deviceAddress(const void* memory, DWORD caps) {
  const auto p = uint32_t(reinterpret_cast<uintptr_t>(memory));
  if (caps & DDSCAPS_NONLOCALVIDMEM) return (p - nonLocalCpuBase + nonLocalDeviceBase) | 1u;
  return p - uint32_t(reinterpret_cast<uintptr_t>(primaryAddress));
}

// Converts level i into its locked surface and notes where it lies.
bool uploadLevel(TextureObject* texture, GLint i, IDirectDrawSurface* surface) {
  TextureLevel* level = texture->levels[i];
  DDSurfaceDesc desc = emptyDescription();
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  // The converter receives only the level, so the locked pointer has to be stored there before the
  // call.
  level->levelBoardImage = static_cast<uint8_t*>(desc.surface);
  level->levelConverter(level, 0, 0, level->levelSize[0], level->levelSize[1]);
  if (surface->Unlock(desc.surface) != DD_OK) return false;
  // The caps of this description tell whether the surface lies in nonlocal memory, which selects
  // the branch in deviceAddress.
  DDSurfaceDesc described = emptyDescription();
  if (surface->GetSurfaceDesc(&described) != DD_OK) return false;
  BoardTextureRecord* board = texture->boardRecord;
  // Nonzero marks the level as loaded for holdsTooFewLevels and the sub-image upload, so it is
  // written only once every surface call has succeeded.
  board->levelLoaded[i] = uint32_t(reinterpret_cast<uintptr_t>(level->levelBoardImage));
  board->levelAddress[i] = deviceAddress(level->levelBoardImage, described.caps.caps);
  return true;
}
}  // namespace

uint32_t __glBoardLevelBytes(const TextureLevel* level) {
  return uint32_t(level->levelSize[0]) * uint32_t(level->levelSize[1]) * level->levelBoardBytes;
}

// On false, __glAllocTextureSurfaces evicts the least recently used texture and calls again, until
// nothing more can be evicted. On success the texture owns the surface's one reference.
bool __glCreateTextureSurface(TextureManager* manager, TextureObject* texture) {
  const TextureLevel* top = texture->levels[0];
  const BoardFormatDescriptor* format = manager->formatLookupProc(top->storageType);
  if (!format || !manager->directDraw || top->levelSize[0] <= 0 || top->levelSize[1] <= 0) return false;
  DDSurfaceDesc desc = emptyDescription();
  desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.width = DWORD(top->levelSize[0]);
  desc.height = DWORD(top->levelSize[1]);
  desc.pixelFormat = format->pixelFormat;
  // The filter at creation decides this; if a mipmapping filter is set later, holdsTooFewLevels
  // notices and the surface is made anew.
  desc.caps.caps = singleLevel(texture) ? kSingleLevelCaps : kChainCaps;
  IDirectDrawSurface* surface = nullptr;
  if (manager->directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK || !surface) return false;
  texture->textureSurface = surface;
  return true;
}

GLint __glBoardUploadLevels(const TextureObject* texture) {
  if (singleLevel(texture)) return 1;
  const TextureLevel* top = texture->levels[0];
  // Counting stops when the shorter side reaches 1: 256 by 64 gives 1 + 6 = 7 levels, the last 4
  // by 1.
  const GLint count = 1 + (top->log2Width < top->log2Height ? top->log2Width : top->log2Height);
  return count > kBoardLevels ? kBoardLevels : count;
}

int __glUploadTexture(RenderingContext*, TextureObject* texture) {
  const GLint count = __glBoardUploadLevels(texture);
  auto* surface = static_cast<IDirectDrawSurface*>(texture->textureSurface);
  // The surfaces handed out by GetAttachedSurface are given back level by
  // level; the chain lives with its top surface.
  IDirectDrawSurface* held = nullptr;
  bool ok = true;
  for (GLint i = 0; i < count && ok; ++i) {
    TextureLevel* level = texture->levels[i];
    if (level->levelConverter) {
      level->levelSurface = surface;
      // A chain that ends early is no failure: the remaining levels get no board image and the
      // result stays 1.
      if (!surface) {
        level->levelBoardImage = nullptr;
      } else {
        ok = uploadLevel(texture, i, surface);
      }
      level->levelSurface = nullptr;
    }
    if (!ok || i + 1 == count || !surface) continue;
    DDSCaps next{kNextLevelCaps};
    IDirectDrawSurface* attached = nullptr;
    if (surface->GetAttachedSurface(&next, &attached) != DD_OK) attached = nullptr;
    // Released only now because the next surface was just fetched from it. The top surface never
    // enters held, since its reference belongs to the texture.
    if (held) held->Release();
    held = attached;
    surface = attached;
  }
  if (held) held->Release();
  return ok ? 1 : 0;
}
