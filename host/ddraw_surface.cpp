// DirectDraw surfaces: memory in one of the arenas or in system memory,
// locks, loss and restore, descriptions, blits and flips, attached surfaces.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "ddraw_internal.h"
#include "display_driver_state.h"

// Implements surfaces on top of the board's two video memory arenas and system memory.
// ddrawCreateSurface builds a single surface or a chain, placeSurface finds the memory, and the
// interface methods then lock, blit, flip and restore it. A chain is linked through attached; its
// later members point back at the first through head and are owned by it. Surfaces are listed in
// ddrawSystem().surfaces, which the mode change and the test hooks walk. A lost surface can come
// back through Restore while the mode epoch is unchanged, a dead one cannot. The interface methods
// hold the recursive ddrawLock.
class DDrawSurfaceImpl final : public IDirectDrawSurface {
 public:
  enum class Memory { System, Local, NonLocal };

  DDrawObjectImpl* owner = nullptr;
  // The creator's reference. ddrawCreateSurface sets it to 0 for attached surfaces, which gain
  // references through GetAttachedSurface.
  DWORD refs = 1;
  DWORD caps = 0;
  DWORD width = 0, height = 0, pitch = 0, bytesPerPixel = 0;
  DDPixelFormat format{};
  DWORD zBits = 0;
  DWORD mipMapCount = 0;
  char* memory = nullptr;
  Memory where = Memory::System;
  size_t bytes = 0;
  bool lost = false;
  bool locked = false;
  bool dead = false;        // its memory is gone with its owner or its chain
  bool recorded = false;    // a texture chain's creation is in the record
  DWORD requestedCaps = 0;
  // The mode epoch at creation. hostChangeDisplayMode raises the board's epoch, so a mismatch
  // tells Restore that the surface belongs to an earlier mode.
  uint32_t epoch = 0;
  DDrawSurfaceImpl* attached = nullptr;   // back buffer of a flip chain, or the next mip level
  DDrawSurfaceImpl* head = nullptr;       // for attached surfaces: the surface that owns them
  IDirectDrawClipper* clipper = nullptr;

  DWORD AddRef() override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    return ++refs;
  }

  DWORD Release() override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    // An attached surface can live with no references, so a surplus release must not wrap the
    // count round to 0xFFFFFFFF.
    if (refs == 0) return 0;
    DWORD left = --refs;
    if (left) return left;
    if (head) {
      // An attached surface lives as long as its chain.
      if (head->dead) destroy();
      return 0;
    }
    // Logged before the chain is taken apart, because chainLength still has to count the attached
    // levels.
    if (recorded) recordTexture(DDrawTextureEvent::Released);
    // Attached surfaces lose their memory with the head, but one that a caller still references
    // stays as an object. Its head then points at itself, so its last Release reads its own dead
    // flag. The next link is read first because destroy deletes the object.
    for (DDrawSurfaceImpl* a = attached; a;) {
      DDrawSurfaceImpl* next = a->attached;
      a->freeMemory();
      a->head = nullptr;
      if (a->refs == 0) a->destroy();
      else a->head = a;   // orphan: goes at its last release
      a = next;
    }
    attached = nullptr;
    destroy();
    return 0;
  }

  HRESULT Lock(const RECT* rect, DDSurfaceDesc* desc, DWORD, HANDLE) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!desc) return DDERR_INVALIDPARAMS;
    if (HRESULT f = usable(DDrawCall::Lock)) return f;
    if (locked) return DDERR_SURFACEBUSY;
    RECT r = whole();
    if (rect && !inside(*rect)) return DDERR_INVALIDPARAMS;
    if (rect) r = *rect;
    // describe clears the whole structure, so the pointer has to be filled in after it.
    describe(desc);
    desc->flags |= DDSD_LPSURFACE | DDSD_PITCH;
    // The description covers the whole surface; just the pointer moves to the rectangle's corner.
    // With a pitch of 1280 and 2 bytes per pixel, left 10 and top 4 give 4 * 1280 + 10 * 2 = 5140
    // bytes past memory.
    desc->surface = memory + r.top * static_cast<size_t>(pitch) + r.left * static_cast<size_t>(bytesPerPixel);
    locked = true;
    return DD_OK;
  }

  HRESULT Unlock(void*) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (HRESULT f = ddrawFault(DDrawCall::Unlock, caps)) return f;
    if (dead) return DDERR_INVALIDOBJECT;
    // Loss is not tested, so a surface that a test hook marked lost while locked can still be
    // unlocked. A mode change drops the lock of video memory surfaces itself, and their Unlock
    // ends here.
    if (!locked) return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
  }

  HRESULT IsLost() override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (dead) return DDERR_INVALIDOBJECT;
    return lost ? DDERR_SURFACELOST : DD_OK;
  }

  HRESULT Restore() override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (HRESULT f = ddrawFault(DDrawCall::Restore, caps)) return f;
    if (dead) return DDERR_INVALIDOBJECT;
    if (!lost) return DD_OK;
    // A mode change frees video memory without replacing it. This test keeps such a surface from
    // being declared usable with no memory behind it; the caller has to create a new one.
    if (epoch != hostBoardMemory().mode.epoch) return DDERR_WRONGMODE;
    // Within the same epoch the memory was kept, so clearing the flags is enough, for this surface
    // and those attached below it.
    lost = false;
    for (DDrawSurfaceImpl* a = attached; a; a = a->attached) a->lost = false;
    return DD_OK;
  }

  HRESULT GetSurfaceDesc(DDSurfaceDesc* desc) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!desc) return DDERR_INVALIDPARAMS;
    if (HRESULT f = ddrawFault(DDrawCall::GetSurfaceDesc, caps)) return f;
    if (dead) return DDERR_INVALIDOBJECT;
    describe(desc);
    return DD_OK;
  }

  HRESULT GetCaps(DDSCaps* out) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!out) return DDERR_INVALIDPARAMS;
    out->caps = caps;
    return DD_OK;
  }

  HRESULT Blt(const RECT* destRect, IDirectDrawSurface* sourceSurface, const RECT* sourceRect, DWORD flags,
              DDBltFx* fx) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    auto* source = static_cast<DDrawSurfaceImpl*>(sourceSurface);
    if (HRESULT f = usable(DDrawCall::Blt)) return f;
    if (source && (source->dead || source->lost)) return source->dead ? DDERR_INVALIDOBJECT : DDERR_SURFACELOST;
    if (locked || (source && source->locked)) return DDERR_SURFACEBUSY;
    RECT d = destRect ? *destRect : whole();
    bool fill = flags & DDBLT_COLORFILL;
    // A fill needs fx for its colour and a copy needs a source; the other argument may be null.
    if (fill ? !fx : !source) return DDERR_INVALIDPARAMS;
    RECT s = fill ? RECT{} : (sourceRect ? *sourceRect : source->whole());
    // Pixels are copied raw, with no conversion, so the pixel sizes must agree. The colour masks
    // are not compared.
    if (!fill && (!source->inside(s) || source->bytesPerPixel != bytesPerPixel)) return DDERR_INVALIDPARAMS;
    if (d.left >= d.right || d.top >= d.bottom) return DDERR_INVALIDPARAMS;
    std::vector<RECT> pieces;
    // With a clipper the destination may reach past the surface, since each piece is trimmed
    // below. Without one it has to lie inside.
    if (clipper) {
      if (!ddrawClipperRects(clipper, pieces)) return DDERR_NOCLIPLIST;
    } else {
      if (!inside(d)) return DDERR_INVALIDPARAMS;
      pieces.push_back(d);
    }
    std::vector<char> copy;
    // The source is read out in full before the first write, so a blit within one surface gives
    // the right result even when the rectangles overlap.
    if (!fill) copy = source->read(s);
    for (const RECT& clip : pieces) {
      RECT part;
      // A clip rectangle that misses the destination or the surface draws nothing, and the blit
      // still succeeds.
      if (!ddrawIntersect(clip, d, &part) || !ddrawIntersect(part, whole(), &part)) continue;
      if (fill) fillRect(part, fx->fillColor);
      else copyRect(part, d, s, copy);
    }
    // The record holds the rectangles before clipping. Blits refused above leave no record, unlike
    // flips.
    ddrawSystem().blits.push_back(
        DDrawBltRecord{this, source, d, s, flags, fill ? fx->fillColor : 0, clipper != nullptr});
    return DD_OK;
  }

  HRESULT Flip(IDirectDrawSurface*, DWORD flags) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    // The surface's state is tested before ddrawFault is asked, the reverse of the order in
    // usable. Failed attempts are recorded too, with their result.
    HRESULT r = flip();
    if (r == DD_OK) r = ddrawFault(DDrawCall::Flip, caps);
    if (r == DD_OK) {
      std::swap(memory, attached->memory);
    }
    ddrawSystem().flips.push_back(DDrawFlipRecord{this, flags, r});
    return r;
  }

  HRESULT GetAttachedSurface(DDSCaps* wanted, IDirectDrawSurface** out) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!wanted || !out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT f = ddrawFault(DDrawCall::GetAttachedSurface, caps)) return f;
    if (dead) return DDERR_INVALIDOBJECT;
    // Looks one link down, so a caller reaches deeper mip levels by asking each level in turn. The
    // requested bits must all be present; a request without bits matches whatever is attached.
    if (!attached || (attached->caps & wanted->caps) != wanted->caps) return DDERR_NOTFOUND;
    // The caller's reference. Giving it back may take the count to 0, but Release then keeps the
    // surface while its head is not dead.
    ++attached->refs;
    *out = attached;
    return DD_OK;
  }

  HRESULT SetClipper(IDirectDrawClipper* c) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (HRESULT f = ddrawFault(DDrawCall::SetClipper, caps)) return f;
    if (dead) return DDERR_INVALIDOBJECT;
    // The new clipper gains its reference before the old one is released. In the other order,
    // setting the same clipper again could drop its last reference.
    if (c) c->AddRef();
    if (clipper) clipper->Release();
    clipper = c;
    return DD_OK;
  }

  HRESULT GetClipper(IDirectDrawClipper** out) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!out) return DDERR_INVALIDPARAMS;
    *out = clipper;
    if (!clipper) return DDERR_NOTFOUND;
    clipper->AddRef();
    return DD_OK;
  }

  // ---- inside the stand-in ----
  DWORD chainLength() const {
    DWORD n = 1;
    for (const DDrawSurfaceImpl* a = attached; a; a = a->attached) ++n;
    return n;
  }

  // With the caps the chain was asked for, before the memory it went to.
  void recordTexture(DDrawTextureEvent::Kind kind) {
    // The number of driver calls so far places the event among them. recordedCalls is atomic, so
    // it can be read here without the display driver's lock.
    ddrawSystem().textureEvents.push_back(DDrawTextureEvent{kind, this, requestedCaps, width, height, format,
                                                            chainLength(), hostDisplayDriver().recordedCalls.load()});
  }

  RECT whole() const { return RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}; }
  // Right and bottom are exclusive and empty rectangles fail. On a 640 x 480 surface {0, 0, 640,
  // 480} passes, while {0, 0, 641, 480} and {5, 5, 5, 9} do not.
  bool inside(const RECT& r) const {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<LONG>(width) &&
           r.bottom <= static_cast<LONG>(height);
  }

  // The order of the tests decides the error: ddrawFault's answer comes first, and a surface both
  // dead and lost reports DDERR_INVALIDOBJECT.
  HRESULT usable(DDrawCall call) {
    if (HRESULT f = ddrawFault(call, caps)) return f;
    if (dead) return DDERR_INVALIDOBJECT;
    if (lost) return DDERR_SURFACELOST;
    return DD_OK;
  }

  HRESULT flip() {
    if (dead) return DDERR_INVALIDOBJECT;
    // A back buffer keeps DDSCAPS_FLIP from the request but has nothing attached, so the flip has
    // to be asked of the front.
    if (!(caps & DDSCAPS_FLIP) || !attached || head) return DDERR_NOTFLIPPABLE;
    if (lost || attached->lost) return DDERR_SURFACELOST;
    if (locked || attached->locked) return DDERR_SURFACEBUSY;
    return DD_OK;
  }

  void describe(DDSurfaceDesc* desc) const {
    // The size field belongs to the caller and has to survive the clearing.
    DWORD size = desc->size;
    std::memset(desc, 0, sizeof *desc);
    desc->size = size;
    desc->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->width = width;
    desc->height = height;
    desc->pitch = static_cast<LONG>(pitch);
    desc->pixelFormat = format;
    desc->caps.caps = caps;
    // Zero means the surface has no depth format, or below no mip chain; the flag then stays clear
    // and the field 0.
    if (zBits) {
      desc->flags |= DDSD_ZBUFFERBITDEPTH;
      desc->zBufferBitDepth = zBits;
    }
    if (mipMapCount) {
      desc->flags |= DDSD_MIPMAPCOUNT;
      desc->mipMapCount = mipMapCount;
    }
  }

  std::vector<char> read(const RECT& r) const {
    // Rows are packed without the surface's pitch: a 10 x 2 rectangle of 2-byte pixels gives 40
    // bytes. copyRect steps through the result with the same row size.
    size_t rowBytes = static_cast<size_t>(r.right - r.left) * bytesPerPixel;
    std::vector<char> out(rowBytes * static_cast<size_t>(r.bottom - r.top));
    for (LONG y = r.top; y < r.bottom; ++y)
      std::memcpy(out.data() + (y - r.top) * rowBytes, pixel(r.left, y), rowBytes);
    return out;
  }

  char* pixel(LONG x, LONG y) const {
    return memory + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesPerPixel;
  }

  // Writes the first bytesPerPixel bytes of value, on a little-endian host its low ones:
  // 0x1234F800 puts 0xF800 into a 2-byte pixel.
  void fillRect(const RECT& r, DWORD value) {
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) std::memcpy(pixel(x, y), &value, bytesPerPixel);
  }

  // Copies the part of destination rectangle `d` that `part` covers from the
  // source rectangle `s` (read into `copy`), scaling by nearest pixel.
  void copyRect(const RECT& part, const RECT& d, const RECT& s, const std::vector<char>& copy) {
    // Positions are measured from d, not from part, so clipping cuts the image without shifting
    // it. Blt has refused an empty d, so dw and dh are not 0 in the divisions below.
    LONG dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    size_t rowBytes = static_cast<size_t>(sw) * bytesPerPixel;
    for (LONG y = part.top; y < part.bottom; ++y) {
      LONG sy = static_cast<LONG>((static_cast<int64_t>(y - d.top) * sh) / dh);
      for (LONG x = part.left; x < part.right; ++x) {
        // Rounds down: a source 2 wide stretched to 4 uses columns 0, 0, 1, 1. The last offset, dw
        // - 1, still gives a column below sw. The 64-bit product keeps large sizes from
        // overflowing.
        LONG sx = static_cast<LONG>((static_cast<int64_t>(x - d.left) * sw) / dw);
        std::memcpy(pixel(x, y), copy.data() + sy * rowBytes + static_cast<size_t>(sx) * bytesPerPixel, bytesPerPixel);
      }
    }
  }

  // Returns the memory to the allocator named by where and marks the surface dead. A repeated call
  // does nothing, which Release needs: it frees an attached surface here and destroy then calls
  // this again.
  void freeMemory() {
    if (!memory) return;
    auto& m = hostBoardMemory();
    if (where == Memory::Local) m.local.free(memory);
    else if (where == Memory::NonLocal) m.nonLocal.free(memory);
    else std::free(memory);
    memory = nullptr;
    dead = true;
  }

  // Deletes the object, so callers must not touch its members afterwards. It also changes the
  // surface list and so must not be called while that list is being walked.
  void destroy() {
    freeMemory();
    if (clipper) clipper->Release();
    clipper = nullptr;
    auto& list = ddrawSystem().surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    delete this;
  }
};

namespace {
// Rounds up to whole bytes: 15 bits take 2 and 24 bits take 3.
DWORD bytesFor(DWORD bits) { return (bits + 7) / 8; }

// Finds memory for a surface by its caps; records where it went in the caps.
bool placeSurface(DDrawSurfaceImpl* s, bool atStart) {
  auto& m = hostBoardMemory();
  DWORD caps = s->caps;
  // The size follows from the pitch, so a caller that overrides the pitch has to do it before
  // placing the surface.
  s->bytes = size_t{s->pitch} * s->height;
  if (caps & DDSCAPS_SYSTEMMEMORY) {
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes become 128.
    s->memory = static_cast<char*>(std::aligned_alloc(64, (s->bytes + 63) / 64 * 64));
    if (s->memory) std::memset(s->memory, 0, s->bytes);
    s->where = DDrawSurfaceImpl::Memory::System;
    return s->memory != nullptr;
  }
  // Local memory is tried first, then non-local, unless the caps name one of them. A surface that
  // must sit at the arena's start has no fallback. On failure memory stays null, so releasing the
  // surface frees nothing.
  bool local = !(caps & DDSCAPS_NONLOCALVIDMEM);
  bool nonLocal = !(caps & DDSCAPS_LOCALVIDMEM) && !atStart;
  if (local && (s->memory = static_cast<char*>(m.local.allocate(s->bytes, atStart)))) {
    s->where = DDrawSurfaceImpl::Memory::Local;
    s->caps = (caps & ~DDSCAPS_NONLOCALVIDMEM) | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  } else if (nonLocal && (s->memory = static_cast<char*>(m.nonLocal.allocate(s->bytes, false)))) {
    s->where = DDrawSurfaceImpl::Memory::NonLocal;
    s->caps = (caps & ~DDSCAPS_LOCALVIDMEM) | DDSCAPS_VIDEOMEMORY | DDSCAPS_NONLOCALVIDMEM;
  } else {
    return false;
  }
  std::memset(s->memory, 0, s->bytes);
  return true;
}

// Registers a surface that has no memory yet, so the caller can still set its pitch, references
// and links. A row of three 2-byte pixels takes 6 bytes in a texture and 8 in other surfaces.
DDrawSurfaceImpl* newSurface(DDrawObjectImpl* owner, DWORD caps, DWORD width, DWORD height, const DDPixelFormat& format,
                             DWORD zBits) {
  auto* s = new DDrawSurfaceImpl;
  s->owner = owner;
  s->caps = caps;
  s->width = width;
  s->height = height;
  s->format = format;
  s->zBits = zBits;
  s->bytesPerPixel = bytesFor(zBits ? zBits : format.bitCount);
  // Texture rows lie back to back, as the chip reads them.
  s->pitch = (caps & DDSCAPS_TEXTURE) ? width * s->bytesPerPixel : (width * s->bytesPerPixel + 3) / 4 * 4;
  s->epoch = hostBoardMemory().mode.epoch;
  ddrawSystem().surfaces.push_back(s);
  return s;
}

DDPixelFormat displayFormat() {
  const HostDisplayMode& mode = hostBoardMemory().mode;
  return DDPixelFormat{sizeof(DDPixelFormat), DDPF_RGB, 0, mode.bitsPerPixel, mode.redMask, mode.greenMask,
                       mode.blueMask, 0};
}

// A primary that is lost but not dead still counts, so it has to be released before another can be
// created.
bool primaryExists() {
  for (DDrawSurfaceImpl* s : ddrawSystem().surfaces)
    if ((s->caps & DDSCAPS_PRIMARYSURFACE) && !s->dead && !s->head) return true;
  return false;
}

// Counts halvings of the longer side: 256 x 64 goes 256, 128, 64, 32, 16, 8, 4, 2, 1 and gives 9
// levels.
DWORD fullChainLevels(DWORD width, DWORD height) {
  DWORD levels = 1;
  for (DWORD side = width > height ? width : height; side > 1; side /= 2) ++levels;
  return levels;
}

// Mip levels are surfaces of their own and add their own bytes. Textures in system memory count as
// well.
size_t liveTextureBytes() {
  size_t bytes = 0;
  for (DDrawSurfaceImpl* s : ddrawSystem().surfaces)
    if ((s->caps & DDSCAPS_TEXTURE) && s->memory) bytes += s->bytes;
  return bytes;
}

// Whether a chain of the size stays within the texture budget.
bool textureFits(DWORD width, DWORD height, DWORD levels, DWORD bytesPerPixel) {
  const size_t budget = ddrawSystem().textureBudget;
  // A budget of 0 means no limit.
  if (!budget) return true;
  size_t bytes = 0;
  for (DWORD i = 0; i < levels; ++i) {
    // For 4 x 2 pixels of 2 bytes and 3 levels the sum is 16 + 4 + 2 = 22 bytes. A side that has
    // reached 1 stays there.
    bytes += size_t{width} * height * bytesPerPixel;
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return liveTextureBytes() + bytes <= budget;
}

// Drops the creator's reference of a chain's first surface, which takes down whatever was built so
// far.
HRESULT fail(DDrawSurfaceImpl* s, HRESULT r) {
  s->Release();
  return r;
}
}  // namespace

bool ddrawExclusiveFor(DDrawObjectImpl* owner);

// Writes the result just on success. It takes no lock itself, though it reads and extends the
// shared surface list, so the caller has to hold ddrawLock.
HRESULT ddrawCreateSurface(DDrawObjectImpl* owner, const DDSurfaceDesc& desc, IDirectDrawSurface** out) {
  DWORD caps = (desc.flags & DDSD_CAPS) ? desc.caps.caps : 0;
  const HostDisplayMode& mode = hostBoardMemory().mode;
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (primaryExists()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    bool chain = caps & DDSCAPS_FLIP;
    if (chain && (!(desc.flags & DDSD_BACKBUFFERCOUNT) || desc.backBufferCount != 1 || !(caps & DDSCAPS_COMPLEX)))
      return DDERR_INVALIDPARAMS;
    if (chain && !ddrawExclusiveFor(owner)) return DDERR_NOEXCLUSIVEMODE;
    DWORD frontCaps = caps | (chain ? DDSCAPS_FRONTBUFFER : 0);
    // Size and format come from the display mode, whatever the description says. The system memory
    // bit is dropped so that placeSurface puts the front buffer at the start of local memory.
    DDrawSurfaceImpl* front = newSurface(owner, frontCaps & ~DDSCAPS_SYSTEMMEMORY, mode.width, mode.height,
                                         displayFormat(), 0);
    front->pitch = mode.pitch;
    if (!placeSurface(front, true)) return fail(front, DDERR_OUTOFVIDEOMEMORY);
    if (chain) {
      DWORD backCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
      DDrawSurfaceImpl* back = newSurface(owner, backCaps, mode.width, mode.height, displayFormat(), 0);
      back->pitch = mode.pitch;
      back->refs = 0;
      back->head = front;
      // Linked before it is placed, so that fail on the front buffer also destroys the back buffer
      // when no memory is found for it.
      front->attached = back;
      if (!placeSurface(back, false)) return fail(front, DDERR_OUTOFVIDEOMEMORY);
    }
    *out = front;
    return DD_OK;
  }
  if (!(desc.flags & DDSD_WIDTH) || !(desc.flags & DDSD_HEIGHT) || desc.width == 0 || desc.height == 0 ||
      desc.width > 16384 || desc.height > 16384)
    return DDERR_INVALIDPARAMS;
  DDPixelFormat format = (desc.flags & DDSD_PIXELFORMAT) ? desc.pixelFormat : displayFormat();
  DWORD zBits = 0;
  if (caps & DDSCAPS_ZBUFFER) {
    // Without an explicit depth the pixel format's bit count is used, so a 15-bit format is
    // refused here.
    zBits = (desc.flags & DDSD_ZBUFFERBITDEPTH) ? desc.zBufferBitDepth : format.bitCount;
    if (zBits != 16 && zBits != 24 && zBits != 32) return DDERR_INVALIDPARAMS;
    format = DDPixelFormat{sizeof(DDPixelFormat), DDPF_ZBUFFER, 0, zBits, zBits == 16 ? 0xFFFFu : 0xFFFFFFFFu, 0, 0, 0};
  }
  if (format.bitCount == 0 || format.bitCount > 32) return DDERR_INVALIDPARAMS;
  // A level count matters just for mipmaps; other surfaces get one level even when the description
  // has a count.
  DWORD levels = (desc.flags & DDSD_MIPMAPCOUNT) && (caps & DDSCAPS_MIPMAP) ? desc.mipMapCount : 1;
  // A complex mipmap without a count goes down to 1 x 1.
  if ((caps & DDSCAPS_MIPMAP) && (caps & DDSCAPS_COMPLEX) && !(desc.flags & DDSD_MIPMAPCOUNT))
    levels = fullChainLevels(desc.width, desc.height);
  if (levels == 0 || levels > 16) return DDERR_INVALIDPARAMS;
  // The whole chain is measured before its first surface exists, so a chain over budget needs no
  // clean-up.
  if ((caps & DDSCAPS_TEXTURE) && !textureFits(desc.width, desc.height, levels, bytesFor(format.bitCount)))
    return DDERR_OUTOFVIDEOMEMORY;
  DDrawSurfaceImpl* first = nullptr;
  DDrawSurfaceImpl* previous = nullptr;
  DWORD w = desc.width, h = desc.height;
  for (DWORD i = 0; i < levels; ++i) {
    DDrawSurfaceImpl* s = newSurface(owner, i ? caps & ~DDSCAPS_COMPLEX : caps, w, h, format, zBits);
    // Counts from this level down: a chain of 3 reports 3, 2 and 1. A single level leaves it 0.
    if (levels > 1) s->mipMapCount = levels - i;
    if (previous) {
      // The chain owns this level. It is linked before being placed, so a failure below reaches it
      // through first.
      s->refs = 0;
      s->head = first;
      previous->attached = s;
    } else {
      first = s;
    }
    if (!placeSurface(s, false))
      return fail(first, (caps & DDSCAPS_SYSTEMMEMORY) ? DDERR_OUTOFMEMORY : DDERR_OUTOFVIDEOMEMORY);
    previous = s;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  // Recorded once the chain is complete, so the event has its full length. The recorded flag makes
  // Release log the matching end, and a chain that failed halfway logs neither.
  if (caps & DDSCAPS_TEXTURE) {
    first->requestedCaps = caps;
    first->recordTexture(DDrawTextureEvent::Created);
    first->recorded = true;
  }
  *out = first;
  return DD_OK;
}

// Frees memory but leaves the objects listed, since callers may still hold references to them.
// Their own Release removes them later.
void ddrawReleaseSurfacesOf(DDrawObjectImpl* owner) {
  for (DDrawSurfaceImpl* s : ddrawSystem().surfaces)
    if (s->owner == owner) s->freeMemory();
}

// Surfaces need all the given bits, so caps of 0 selects every surface that is not dead. Their
// memory is kept, which lets Restore bring them back with their contents.
void HostDDrawTestLoseSurfaces(DWORD caps) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  for (DDrawSurfaceImpl* s : ddrawSystem().surfaces)
    if ((s->caps & caps) == caps && !s->dead) s->lost = true;
}

void HostDDrawTestLoseSurface(IDirectDrawSurface* surface) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  static_cast<DDrawSurfaceImpl*>(surface)->lost = true;
}

void hostChangeDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD pitch, const DWORD masks[3]) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& m = hostBoardMemory();
  HostDisplayMode& mode = m.mode;
  mode.width = width;
  mode.height = height;
  mode.bitsPerPixel = bitsPerPixel;
  // A pitch of 0 means rows without padding: 1024 pixels of 16 bits give 2048 bytes.
  mode.pitch = pitch ? pitch : width * bytesFor(bitsPerPixel);
  if (masks && (masks[0] | masks[1] | masks[2])) {
    mode.redMask = masks[0], mode.greenMask = masks[1], mode.blueMask = masks[2];
  } else if (bitsPerPixel == 16) {
    mode.redMask = 0xF800, mode.greenMask = 0x07E0, mode.blueMask = 0x001F;
  } else if (bitsPerPixel == 15) {
    mode.redMask = 0x7C00, mode.greenMask = 0x03E0, mode.blueMask = 0x001F;
  } else if (bitsPerPixel >= 24) {
    mode.redMask = 0xFF0000, mode.greenMask = 0x00FF00, mode.blueMask = 0x0000FF;
  } else {
    mode.redMask = mode.greenMask = mode.blueMask = 0;
  }
  // Surfaces created earlier keep the old number, which makes their Restore answer DDERR_WRONGMODE
  // if they are lost.
  ++mode.epoch;
  for (DDrawSurfaceImpl* s : ddrawSystem().surfaces) {
    // System memory does not depend on the mode, so those surfaces stay usable.
    if (s->where == DDrawSurfaceImpl::Memory::System || s->dead) continue;
    s->lost = true;
    s->locked = false;
    // Freed here and not through freeMemory, which would mark the surface dead. It should count as
    // lost, so that callers learn to create it again.
    if (s->where == DDrawSurfaceImpl::Memory::Local) m.local.free(s->memory);
    else m.nonLocal.free(s->memory);
    s->memory = nullptr;
    s->dead = false;
  }
}

void HostDDrawTestSetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD pitch) {
  hostChangeDisplayMode(width, height, bitsPerPixel, pitch, nullptr);
}

// The pointers carry no added references, so they hold good just until the surfaces are released.
// Dead and attached surfaces are included.
std::vector<IDirectDrawSurface*> HostDDrawTestSurfaces() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  return std::vector<IDirectDrawSurface*>(ddrawSystem().surfaces.begin(), ddrawSystem().surfaces.end());
}

uint32_t HostDDrawTestScreenPixel(int x, int y) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& m = hostBoardMemory();
  const HostDisplayMode& mode = m.mode;
  if (x < 0 || y < 0 || x >= static_cast<int>(mode.width) || y >= static_cast<int>(mode.height)) return 0;
  const char* screen = nullptr;
  DWORD pitch = mode.pitch;
  // Flip exchanges memory pointers, so the primary's pointer is the picture now shown. Without a
  // primary the start of local memory is read with the mode's pitch.
  for (DDrawSurfaceImpl* s : ddrawSystem().surfaces)
    if ((s->caps & DDSCAPS_PRIMARYSURFACE) && s->memory && !s->head) {
      screen = s->memory;
      pitch = s->pitch;
    }
  m.ensureArenas();
  if (!screen) screen = reinterpret_cast<const char*>(m.local.base());
  if (!screen) return 0;
  uint32_t value = 0;
  std::memcpy(&value, screen + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesFor(mode.bitsPerPixel),
              bytesFor(mode.bitsPerPixel));
  return value;
}

// Counts mip levels one by one: a full 256 x 256 chain adds 9.
int HostDDrawTestLiveTextureSurfaces() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  int n = 0;
  for (DDrawSurfaceImpl* s : ddrawSystem().surfaces)
    if ((s->caps & DDSCAPS_TEXTURE) && !s->dead) ++n;
  return n;
}

DDrawCounts HostDDrawTestCounts() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& s = ddrawSystem();
  DDrawCounts c{s.objects, static_cast<int>(s.surfaces.size()), s.clippers, 0, s.cooperativeLevel, s.cooperativeWindow};
  // Back buffers and dead primaries are left out here, though the total of surfaces above includes
  // them.
  for (DDrawSurfaceImpl* surface : s.surfaces)
    if ((surface->caps & DDSCAPS_PRIMARYSURFACE) && !surface->head && !surface->dead) ++c.primaries;
  return c;
}
