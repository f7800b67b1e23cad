// The depth buffer object: 16-bit words of z >> 16, 32-bit words of the
// epoch OR z >> 7 (17 to 24 bits), or 32-bit words of z; its one-fragment
// tests, per-pixel compares and fetches.
#include <array>
#include <utility>
#include "board/empty_procs.h"
#include "depth_epoch.h"
#include "frame_buffers.h"
#include "pixel_memory.h"
#include "gl_error.h"
#include "wgl_process.h"

namespace {
// The state fixes how a depth z becomes a stored word: shifted right by valueShift, then added to
// epoch. The 16-bit and 32-bit layouts set no epoch step and ask for a full clear.
void initClearState(DepthClearState* s, int32_t bits) {
  *s = DepthClearState{};
  if (bits <= 16) {
    s->valueShift = 16;
    s->depthMask = 0xFFFF;
    s->needsFullClear = 1;
  } else if (bits <= 24) {
    s->epoch = 0xFF000000u;
    s->valueShift = 7;
    s->depthMask = 0xFFFFFF;
    // Unsigned addition wraps, so adding this step lowers the top byte by one: 0xFF000000 becomes
    // 0xFE000000.
    s->epochStep = kDepthEpochCountDown;
  } else {
    s->depthMask = 0xFFFFFFFFu;
    s->needsFullClear = 1;
  }
}

uint8_t* depthAddress(DepthBuffer* b, int32_t x, int32_t y) {
  return __glElementAddress(b->header.description, b->header.context, x, y);
}

// `Func` is the function − GL_NEVER.
template <int Func>
bool passes(uint32_t v, uint32_t stored) {
  if constexpr (Func == 0) return false;
  else if constexpr (Func == 1) return v < stored;
  else if constexpr (Func == 2) return v == stored;
  else if constexpr (Func == 3) return v <= stored;
  else if constexpr (Func == 4) return v > stored;
  else if constexpr (Func == 5) return v != stored;
  else if constexpr (Func == 6) return v >= stored;
  else return true;
}

template <class Word, bool Write, int Func>
int compareAt(uint32_t v, void* address) {
  auto* a = static_cast<uint8_t*>(address);
  // The value is narrowed before the compare so that both operands have the width of the stored
  // element. The incoming value is the left operand, and memory is written only after a pass.
  const Word value = Word(v);
  if (!passes<Func>(value, __glLoadElement<Word>(a))) return 0;
  if constexpr (Write) __glStoreElement<Word>(a, value);
  return 1;
}

template <class Word, bool Write, int Func>
int testFragment(DepthBuffer* b, int32_t x, int32_t y, uint32_t z) {
  const DepthClearState* s = b->clearState;
  // With epoch 0xFE000000 and shift 7, z = 0x40000000 becomes 0xFE800000. A word left from epoch
  // 0xFF000000 is larger whatever its depth, so GL_LESS passes over it as if it were cleared.
  return compareAt<Word, Write, Func>((z >> s->valueShift) + s->epoch, depthAddress(b, x, y));
}

// The constant results form no address and touch no depth memory.
int testNever(DepthBuffer*, int32_t, int32_t, uint32_t) { return 0; }
int testAlways(DepthBuffer*, int32_t, int32_t, uint32_t) { return 1; }
int compareNever(uint32_t, void*) { return 0; }
int compareAlways(uint32_t, void*) { return 1; }

// Index: (function − GL_NEVER) + 8 without depth writes + 16 for elements of
// more than 16 bits. NEVER, and ALWAYS without writes, share one member.
template <int I>
struct PickKey {
  using Word = std::conditional_t<(I & 16) != 0, uint32_t, uint16_t>;
  // Index 27 is 16 + 8 + 3: 32-bit elements, no writes, GL_LEQUAL.
  static constexpr int func = I & 7;
  static constexpr bool write = (I & 8) == 0;
  static constexpr bool never = func == 0;
  // GL_ALWAYS with writes is excluded because it still has to store the value.
  static constexpr bool always = func == 7 && !write;
};

template <int I, class K = PickKey<I>>
constexpr DepthFragmentProc fragmentMember() {
  if constexpr (K::never) return testNever;
  else if constexpr (K::always) return testAlways;
  else return testFragment<typename K::Word, K::write, K::func>;
}

template <int I, class K = PickKey<I>>
constexpr DepthCompareProc compareMember() {
  if constexpr (K::never) return compareNever;
  else if constexpr (K::always) return compareAlways;
  else return compareAt<typename K::Word, K::write, K::func>;
}

template <size_t... I>
constexpr auto fragmentTable(std::index_sequence<I...>) {
  return std::array<DepthFragmentProc, sizeof...(I)>{fragmentMember<int(I)>()...};
}
template <size_t... I>
constexpr auto compareTable(std::index_sequence<I...>) {
  return std::array<DepthCompareProc, sizeof...(I)>{compareMember<int(I)>()...};
}

// The 16-bit fetch returns the stored word itself, 0 to 0xFFFF, without shifting it back.
uint32_t fetch16(DepthBuffer* b, int32_t x, int32_t y) { return __glLoadElement<uint16_t>(depthAddress(b, x, y)); }
uint32_t fetch32(DepthBuffer* b, int32_t x, int32_t y) { return __glLoadElement<uint32_t>(depthAddress(b, x, y)); }

// A word of an older epoch stands for a cleared word: the far end of the
// direction the epochs count in.
uint32_t fetch24(DepthBuffer* b, int32_t x, int32_t y) {
  const DepthClearState* s = b->clearState;
  const uint32_t w = __glLoadElement<uint32_t>(depthAddress(b, x, y));
  // In epoch 0xFE000000 the word 0xFE800000 gives 0x800000 << 7 = 0x40000000. A word with top byte
  // 0xFF falls through to the far value, 0x7FFFFF80 while counting down.
  if ((w & ~s->depthMask) == s->epoch) return (w & s->depthMask) << s->valueShift;
  return s->epochStep == kDepthEpochCountDown ? b->maxValue : 0u;
}

void detachDepthBuffer(BufferHeader* buffer, RenderingContext* ctx) {
  auto* b = reinterpret_cast<DepthBuffer*>(buffer);
  __glDetachBuffer(buffer, ctx);
  // The attached state may be the record owned by the drawable's description, so the buffer
  // returns to its own state and keeps no pointer to memory that the release procedure can free.
  b->clearState = &b->privateClearState;
}

void initDepthBuffer(DepthBuffer* b, int32_t bits, uint32_t maxValue, DepthFetchProc fetch,
                     DepthTopBitsProc replaceTopBits) {
  __glInitBufferObject(&b->header);
  b->header.resizeProc = __glResizeDepthBuffer;
  b->header.attachProc = __glAttachDepthBuffer;
  b->header.detachProc = detachDepthBuffer;
  b->valueMask = 0xFFFFFFFFu;
  b->maxValue = maxValue;
  b->testFunc = GL_LESS;
  b->minResolvable = 4096.0f;
  b->replaceTopBitsProc = replaceTopBits;
  b->pickTestProc = __glChooseDepthFragmentTest;
  // This has to match testFunc above: GL_LESS with writes is entry 1 for 16-bit elements and entry
  // 17 for wider ones.
  b->testProc = DepthFragmentTestPicks[(GL_LESS - GL_NEVER) + (bits > 16 ? 16 : 0)];
  b->clearProc = __glClearDepthBuffer;
  // GL_ALWAYS with writes, entry 7 or 23, serves as the plain store, so stored values get the same
  // shift and epoch as tested ones.
  b->storeProc = DepthFragmentTestPicks[(GL_ALWAYS - GL_NEVER) + (bits > 16 ? 16 : 0)];
  b->fetchProc = fetch;
  initClearState(&b->privateClearState, bits);
  b->clearState = &b->privateClearState;
}
}  // namespace

// Both tables share one index layout, so a single index picks a fragment test and a pixel compare
// that agree in function, write mode and element width.
const std::array<DepthFragmentProc, 32> DepthFragmentTestPicks = fragmentTable(std::make_index_sequence<32>());
const std::array<DepthCompareProc, 32> DepthComparePicks = compareTable(std::make_index_sequence<32>());

void __glInitDepthBuffer(DepthBuffer* b, RenderingContext* ctx) {
  const int32_t bits = ctx->visualConfig.depthBits;
  // The largest z of each layout is its depthMask shifted left by valueShift: 0xFFFF << 16 =
  // 0xFFFF0000 and 0xFFFFFF << 7 = 0x7FFFFF80. Only the 24-bit layout has top bits to replace.
  if (bits <= 16) initDepthBuffer(b, bits, 0xFFFF0000u, fetch16, __glNoOp1<DepthBuffer*, uint32_t>);
  else if (bits <= 24) initDepthBuffer(b, bits, 0x7FFFFF80u, fetch24, __glClearDepthBuffer24);
  else initDepthBuffer(b, bits, 0xFFFFFFFFu, fetch32, __glNoOp1<DepthBuffer*, uint32_t>);
}

// The drawable's DepthClearState is made by the first context bound to it
// and shared by the later ones.
void __glAttachDepthBuffer(BufferHeader* buffer, BufferDescription* description, RenderingContext* ctx) {
  auto* b = reinterpret_cast<DepthBuffer*>(buffer);
  __glAttachBuffer(buffer, description, ctx);
  // Epochs describe the words in the shared memory, so contexts drawing to the same description
  // have to use one record.
  auto* state = static_cast<DepthClearState*>(description->ownerStorage.record);
  DrawableBuffers* d = ctx->drawable;
  if (!state && d) {
    state = static_cast<DepthClearState*>(d->allocZeroed(1, sizeof(DepthClearState)));
    if (state) {
      initClearState(state, description->bitsPerElement);
      description->ownerStorage.record = state;
      // The release procedure is set together with the record, because the record came from the
      // drawable's allocator and has to go back to it.
      description->ownerStorage.release = __glReleaseDepthBuffer;
    } else {
      __glSetError(GL_OUT_OF_MEMORY);
    }
  }
  if (!state) {
    state = &b->privateClearState;
    // Without a shared record the buffer falls back on its own state, also after a failed
    // allocation. It is set up afresh because it may still hold the epoch and layout of an earlier
    // attachment.
    initClearState(state, description->bitsPerElement);
  }
  b->clearState = state;
  __glGetCurrentContext()->beginState = 2;
  ctx->dirtyBits |= DirtyDepth | DirtyScissor;
}

void __glReleaseDepthBuffer(BufferDescription* description, DrawableBuffers* d) {
  // Clearing both pointers after the free lets a later attach see that no record exists and build
  // a new one.
  d->freeMemory(description->ownerStorage.record);
  description->ownerStorage.record = nullptr;
  description->ownerStorage.release = nullptr;
}

int __glResizeDepthBuffer(BufferHeader* buffer, int32_t, int32_t, int32_t, int32_t, uint32_t) {
  auto* b = reinterpret_cast<DepthBuffer*>(buffer);
  DrawableBuffers* d = b->header.context ? b->header.context->drawable : nullptr;
  // The clear state can be shared by several contexts of the drawable, hence the lock around the
  // change. The flag keeps the next clear off the epoch shortcut, which relies on words written by
  // earlier clears.
  if (d) __wglEnterDrawableLock(d->lock);
  b->clearState->needsFullClear = 1;
  if (d) __wglLeaveDrawableLock(d->lock);
  return TRUE;
}
