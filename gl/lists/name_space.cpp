// The name space's ranges are kept in one sorted array: lookups are binary
// searches, and every change that adds a range makes room first, so a change
// once begun never fails half-way.
#include "name_space.h"
#include <cstring>
#include "gl_error.h"
#include "list_block.h"

// The kinds' items belong to their subsystems; a subsystem not in the driver
// leaves its release procedure null.
void __glReleaseTexObjectRef(RenderingContext* ctx, void* object);

// __glNewNameSpace indexes this table by kind number, so each entry's position must equal its
// kindNumber. The default item decides what a name without an item of its own holds inside an item
// range: EmptyListBlock for display lists, null for texture objects.
const NameSpaceKind NameSpaceKindTable[2] = {
    {0, &EmptyListBlock, __glReleaseListBlock},
    {1, nullptr, __glReleaseTexObjectRef},
};

namespace {
// The mutex lives in raw bytes because a NameSpace comes from the context's allocator, not from
// new. __glNewNameSpace constructs it there and __glDeleteNameSpace destroys it by hand. It is not
// recursive, so nothing called while it is held may enter a locking function of the same name
// space.
std::mutex& lockOf(NameSpace* s) { return *std::launder(reinterpret_cast<std::mutex*>(s->lockStorage)); }
using Held = std::lock_guard<std::mutex>;

constexpr GLuint kCarveWindow = 16;     // names given items around one stored object
constexpr GLuint kMaxJoinedItems = 1024;

void* alloc(RenderingContext* ctx, size_t bytes) { return ctx->imports.allocMemory(ctx, bytes); }
void release(RenderingContext* ctx, void* block) { ctx->imports.freeMemory(ctx, block); }

// Computed in 64 bits because a range may cover every name: [0, 0xFFFFFFFF] holds 2^32 of them,
// which would wrap to 0 in a GLuint.
uint64_t length(const NameRange* r) { return uint64_t(r->lastName) - r->firstName + 1; }

// Drops the name space's reference to an item. The default item is shared and uncounted, so it
// must never reach the release procedure.
void releaseItem(RenderingContext* ctx, const NameSpace* s, void* item) {
  if (item && item != s->nameKind->defaultItem && s->nameKind->releaseItem) s->nameKind->releaseItem(ctx, item);
}

// Index of the first range whose last name is at or after name (rangeCount when none).
uint32_t firstEndingAtOrAfter(const NameSpace* s, GLuint name) {
  // For a name that no range holds, the result is also the index at which a new range for it
  // belongs. With ranges [1,5] and [10,12], name 7 gives index 1: rangeOf sees 10 > 7 and reports
  // -1, and __glInsertName links the new range at 1.
  uint32_t lo = 0, hi = s->rangeCount;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    if (s->ranges[mid]->lastName < name) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The index of the range holding name, or -1.
int64_t rangeOf(const NameSpace* s, GLuint name) {
  const uint32_t i = firstEndingAtOrAfter(s, name);
  return i < s->rangeCount && s->ranges[i]->firstName <= name ? int64_t(i) : -1;
}

// Room for `more` ranges; false after GL_OUT_OF_MEMORY with nothing changed.
bool reserve(RenderingContext* ctx, NameSpace* s, uint32_t more) {
  if (s->rangeCount + more <= s->rangeCapacity) return true;
  // Doubling keeps repeated growth cheap, and adding `more` makes one step enough for any request:
  // an empty space asked for 2 gets 8 + 2 = 10 slots. Only the pointer array moves, so NameRange
  // pointers held by a caller stay valid.
  const uint32_t capacity = (s->rangeCapacity ? s->rangeCapacity * 2 : 8) + more;
  auto* grown = static_cast<NameRange**>(ctx->imports.reallocMemory(ctx, s->ranges, sizeof(NameRange*) * capacity));
  if (!grown) {
    __glSetError(GL_OUT_OF_MEMORY);
    return false;
  }
  s->ranges = grown;
  s->rangeCapacity = capacity;
  return true;
}

// The range starts as reserved names only. No error is recorded here on failure; that is left to
// the caller, which may first have to undo other work.
NameRange* newRange(RenderingContext* ctx, GLuint first, GLuint last) {
  auto* r = static_cast<NameRange*>(alloc(ctx, sizeof(NameRange)));
  if (r) *r = {first, last, nullptr};
  return r;
}

void freeRange(RenderingContext* ctx, NameRange* r) {
  if (r->rangeItems) release(ctx, r->rangeItems);
  release(ctx, r);
}

// Each entry starts as the kind's default item, so names that only come along with a stored one
// read as names without an item. Null on failure, with no error recorded.
void** newItems(RenderingContext* ctx, const NameSpace* s, uint64_t count) {
  auto* items = static_cast<void**>(alloc(ctx, sizeof(void*) * count));
  if (items)
    for (uint64_t i = 0; i < count; ++i) items[i] = s->nameKind->defaultItem;
  return items;
}

// Links r at index i (room reserved by the caller).
void linkAt(NameSpace* s, uint32_t i, NameRange* r) {
  std::memmove(&s->ranges[i + 1], &s->ranges[i], sizeof(NameRange*) * (s->rangeCount - i));
  s->ranges[i] = r;
  ++s->rangeCount;
}

// The range itself is not freed; the caller still owns it and must free it or keep it.
void unlinkAt(NameSpace* s, uint32_t i) {
  std::memmove(&s->ranges[i], &s->ranges[i + 1], sizeof(NameRange*) * (s->rangeCount - i - 1));
  --s->rangeCount;
}

// Whether ranges a (before) and b (after) touch and may become one.
bool joinable(const NameRange* a, const NameRange* b) {
  // The first test keeps lastName + 1 from wrapping to 0. A reserved range and an item range never
  // join, since one array cannot describe both.
  if (a->lastName == 0xFFFFFFFFu || a->lastName + 1 != b->firstName) return false;
  if (!a->rangeItems != !b->rangeItems) return false;
  // The difference is one less than the joined length, so at most 1024 names end up in one item
  // array. This bounds what a join has to copy; reserved ranges have no array and join at any
  // length.
  return !a->rangeItems || b->lastName - a->firstName < kMaxJoinedItems;
}

// Joins range i + 1 into range i; false (nothing changed) when an item array
// cannot grow.
bool joinWithNext(RenderingContext* ctx, NameSpace* s, uint32_t i) {
  NameRange* a = s->ranges[i];
  NameRange* b = s->ranges[i + 1];
  if (a->rangeItems) {
    const uint64_t na = length(a), nb = length(b);
    // The array is grown before either range changes, so a failure leaves two valid neighbours.
    // Callers ignore that result: unjoined ranges are only less compact, not wrong.
    auto* grown = static_cast<void**>(ctx->imports.reallocMemory(ctx, a->rangeItems, sizeof(void*) * (na + nb)));
    if (!grown) return false;
    std::memcpy(grown + na, b->rangeItems, sizeof(void*) * nb);
    a->rangeItems = grown;
  }
  a->lastName = b->lastName;
  unlinkAt(s, i + 1);
  freeRange(ctx, b);
  return true;
}

// Joins range i with its successor, then its predecessor, where the rules allow.
void mergeNeighbours(RenderingContext* ctx, NameSpace* s, uint32_t i) {
  // The successor goes first because joining it leaves range i at index i. Joining the predecessor
  // first would move the range to i - 1 and make the second test look at the wrong pair.
  if (i + 1 < s->rangeCount && joinable(s->ranges[i], s->ranges[i + 1])) joinWithNext(ctx, s, i);
  if (i > 0 && joinable(s->ranges[i - 1], s->ranges[i])) joinWithNext(ctx, s, i - 1);
}

// Gives range r the bounds [first, last] inside its old ones.
void shrink(RenderingContext* ctx, NameRange* r, GLuint first, GLuint last) {
  if (r->rangeItems) {
    const uint64_t keep = uint64_t(last) - first + 1;
    // The kept items move to the front before the block is cut, since reallocation preserves only
    // the front. Cutting [10,19] to [13,19] keeps 7 entries, moved down from index 3. The old
    // firstName is needed for that offset, so the bounds change last.
    std::memmove(r->rangeItems, r->rangeItems + (first - r->firstName), sizeof(void*) * keep);
    auto* smaller = static_cast<void**>(ctx->imports.reallocMemory(ctx, r->rangeItems, sizeof(void*) * keep));
    if (smaller) r->rangeItems = smaller;   // a failed shrink keeps the larger block
  }
  r->firstName = first;
  r->lastName = last;
}

void storeItem(NameRange* r, GLuint name, void* item) {
  // The count of 1 is the name space's own reference. The range must already have an item array.
  __glItemRefCount(item) = 1;
  r->rangeItems[name - r->firstName] = item;
}

// Stores item under name inside the reserved range at index i by carving an
// item window of up to 16 names out of it.
bool carveAndStore(RenderingContext* ctx, NameSpace* s, uint32_t i, GLuint name, void* item) {
  NameRange* r = s->ranges[i];
  const GLuint first = r->firstName, last = r->lastName;
  // The window starts 8 names below the name and is clipped to the range; the comparisons are
  // arranged so that neither name - 8 nor lo + 15 can wrap. Name 100 in [1,1000] gives [92,107].
  GLuint lo = (name < 8 || name - 8 < first) ? first : name - 8;
  GLuint hi = (lo > 0xFFFFFFFFu - (kCarveWindow - 1) || lo + (kCarveWindow - 1) > last) ? last : lo + kCarveWindow - 1;
  // A leftover of fewer than 16 names is taken into the window rather than left as a tiny range.
  // Name 20 in [1,1000] first gives [12,27]; the 11 names below are absorbed, so the window
  // becomes [1,27]. In [1,40] the 13 names above go in too, and the whole range turns into an item
  // range.
  if (lo - first < kCarveWindow) lo = first;
  if (last - hi < kCarveWindow) hi = last;

  if (lo == first && hi == last) {
    void** items = newItems(ctx, s, length(r));
    if (!items) {
      __glSetError(GL_OUT_OF_MEMORY);
      return false;
    }
    r->rangeItems = items;
    storeItem(r, name, item);
    mergeNeighbours(ctx, s, i);
    return true;
  }

  // Both ranges a carve can add are made before anything changes.
  NameRange* window = newRange(ctx, lo, hi);
  // An upper part is needed only when the window lies strictly inside r. Name 100 in [1,1000] then
  // leaves r as [1,91], the window [92,107] and upper [108,1000]: two added ranges, the most a
  // carve makes.
  NameRange* upper = (lo > first && hi < last) ? newRange(ctx, hi + 1, last) : nullptr;
  if (!window || (lo > first && hi < last && !upper)) {
    if (window) release(ctx, window);
    if (upper) release(ctx, upper);
    __glSetError(GL_OUT_OF_MEMORY);
    return false;
  }
  uint32_t at;
  // A window at the bottom of r goes in front of it, otherwise behind it. The upper part is linked
  // at i + 1 first, so that linking the window at the same index pushes it one further and the
  // order stays r, window, upper.
  if (lo == first) {
    r->firstName = hi + 1;
    at = i;
  } else {
    r->lastName = lo - 1;
    at = i + 1;
    if (upper) linkAt(s, i + 1, upper);
  }
  linkAt(s, at, window);
  // If this fails, the window is still a valid reserved range, and merging joins it back to the
  // reserved pieces on both sides, which restores the original range.
  window->rangeItems = newItems(ctx, s, length(window));
  if (!window->rangeItems) {
    mergeNeighbours(ctx, s, at);   // the names stay reserved
    __glSetError(GL_OUT_OF_MEMORY);
    return false;
  }
  storeItem(window, name, item);
  mergeNeighbours(ctx, s, at);
  return true;
}
}  // namespace

// The caller holds the first reference. kind must be a valid index into NameSpaceKindTable. The
// memory is raw, so each field is set here and the mutex is constructed in place.
NameSpace* __glNewNameSpace(RenderingContext* ctx, int32_t kind) {
  auto* s = static_cast<NameSpace*>(alloc(ctx, sizeof(NameSpace)));
  if (!s) {
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  s->nameSpaceRefCount = 1;
  s->nameKind = &NameSpaceKindTable[kind];
  s->ranges = nullptr;
  s->rangeCount = s->rangeCapacity = 0;
  new (s->lockStorage) std::mutex();
  return s;
}

// Takes no lock: it must run only once no other context uses the space, as when __glDropNameSpace
// takes the count to zero. Items another holder still references lose just the name space's
// reference.
void __glDeleteNameSpace(RenderingContext* ctx, NameSpace* s) {
  if (!s) return;
  for (uint32_t i = 0; i < s->rangeCount; ++i) {
    NameRange* r = s->ranges[i];
    if (r->rangeItems)
      for (uint64_t k = 0; k < length(r); ++k) releaseItem(ctx, s, r->rangeItems[k]);
    freeRange(ctx, r);
  }
  if (s->ranges) release(ctx, s->ranges);
  lockOf(s).~mutex();
  release(ctx, s);
}

void __glDropNameSpace(RenderingContext* ctx, NameSpace** space) {
  NameSpace* s = *space;
  *space = nullptr;
  if (s && __atomic_sub_fetch(&s->nameSpaceRefCount, 1, __ATOMIC_ACQ_REL) <= 0) __glDeleteNameSpace(ctx, s);
}

// Gives name the item, taking over the caller's reference, or with a null item just reserves the
// name. A name already present loses its old item. On false the item was not stored and still
// belongs to the caller.
bool __glInsertName(RenderingContext* ctx, NameSpace* s, GLuint name, void* item) {
  Held held(lockOf(s));
  // Two slots cover the worst case, a carve out of the middle of a reserved range. Reserving
  // before the search means that nothing after it has to grow the array.
  if (!reserve(ctx, s, 2)) return false;
  const int64_t found = rangeOf(s, name);
  if (found < 0) {
    NameRange* r = newRange(ctx, name, name);
    if (!r) {
      __glSetError(GL_OUT_OF_MEMORY);
      return false;
    }
    if (item) {
      r->rangeItems = newItems(ctx, s, 1);
      if (!r->rangeItems) {
        release(ctx, r);
        __glSetError(GL_OUT_OF_MEMORY);
        return false;
      }
      storeItem(r, name, item);
    }
    const uint32_t at = firstEndingAtOrAfter(s, name);
    linkAt(s, at, r);
    mergeNeighbours(ctx, s, at);
    return true;
  }
  NameRange* r = s->ranges[found];
  if (r->rangeItems) {
    void*& entry = r->rangeItems[name - r->firstName];
    void* old = entry;
    // The entry is reset before the old item is released, so the table never points at an item
    // that may just have been freed.
    entry = s->nameKind->defaultItem;
    releaseItem(ctx, s, old);
    if (item) storeItem(r, name, item);
    return true;
  }
  if (!item) return true;
  return carveAndStore(ctx, s, uint32_t(found), name, item);
}

// A returned item carries a new reference, which the caller gives back through
// __glReleaseNameObject. It is taken under the lock, so a delete on another thread cannot free the
// item between the search and the count. Null covers both an unknown name and one in a reserved
// range; __glIsName tells them apart.
void* __glLookupName(NameSpace* s, GLuint name) {
  Held held(lockOf(s));
  const int64_t found = rangeOf(s, name);
  if (found < 0) return nullptr;
  const NameRange* r = s->ranges[found];
  if (!r->rangeItems) return nullptr;
  void* item = r->rangeItems[name - r->firstName];
  // The kind's default item is shared by every name space and never counted.
  if (item && item != s->nameKind->defaultItem) __atomic_add_fetch(&__glItemRefCount(item), 1, __ATOMIC_RELAXED);
  return item;
}

void __glReleaseNameObject(RenderingContext* ctx, NameSpace* s, void* item) {
  releaseItem(ctx, s, item);
}

bool __glIsName(NameSpace* s, GLuint name) {
  Held held(lockOf(s));
  return rangeOf(s, name) >= 0;
}

// Returns the first of count consecutive unused names, now reserved, or 0. It prefers widening a
// reserved range over adding one, and looks below the first range, then in the gaps, then after
// the last. Name 0 is never handed out, which is why an empty space starts at 1.
GLuint __glGenNames(RenderingContext* ctx, NameSpace* s, GLsizei count) {
  Held held(lockOf(s));
  if (count <= 0 || !reserve(ctx, s, 1)) return 0;
  const GLuint n = GLuint(count);
  auto addRange = [&](uint32_t at, GLuint first) -> GLuint {
    NameRange* r = newRange(ctx, first, first + n - 1);
    if (!r) {
      __glSetError(GL_OUT_OF_MEMORY);
      return 0;
    }
    linkAt(s, at, r);
    return first;
  };
  if (s->rangeCount == 0) return addRange(0, 1);
  NameRange* head = s->ranges[0];
  // Names 1 to n fit below the head exactly when its first name exceeds n. A reserved head
  // starting at 10 asked for 3 names grows down to 7 and returns 7.
  if (head->firstName > n) {
    if (head->rangeItems) return addRange(0, 1);
    head->firstName -= n;
    return head->firstName;
  }
  for (uint32_t i = 0; i + 1 < s->rangeCount; ++i) {
    NameRange* r = s->ranges[i];
    NameRange* next = s->ranges[i + 1];
    const uint64_t gap = uint64_t(next->firstName) - r->lastName - 1;
    if (gap < n) continue;
    if (!r->rangeItems) {
      const GLuint first = r->lastName + 1;
      r->lastName += n;
      // An exactly filled gap makes the two ranges touch, and they become one if the next is
      // reserved too. The other branches need no merge: the new names are reserved and what they
      // touch there has items.
      if (gap == n) mergeNeighbours(ctx, s, i);
      return first;
    }
    if (!next->rangeItems) {
      next->firstName -= n;
      return next->firstName;
    }
    return addRange(i + 1, r->lastName + 1);
  }
  NameRange* tail = s->ranges[s->rangeCount - 1];
  // No room is left above the last name. The result is 0 with no error recorded.
  if (uint64_t(tail->lastName) + n > 0xFFFFFFFFull) return 0;
  if (tail->rangeItems) return addRange(s->rangeCount, tail->lastName + 1);
  const GLuint first = tail->lastName + 1;
  tail->lastName += n;
  return first;
}

void __glGenNameArray(RenderingContext* ctx, NameSpace* s, GLsizei n, GLuint* names) {
  if (!names) return;
  const GLuint first = __glGenNames(ctx, s, n);
  // Also taken for n <= 0; the caller's array is then left untouched.
  if (!first) return;
  for (GLsizei i = 0; i < n; ++i) names[i] = first + GLuint(i);
}

// Deletes the names of [first, first + count - 1] that exist and passes over the gaps. Each
// overlapped range is removed, cut at one end or split in two. Deleting only opens gaps, so no
// merging follows.
void __glDeleteNames(RenderingContext* ctx, NameSpace* s, GLuint first, GLuint count) {
  Held held(lockOf(s));
  if (count == 0) return;
  // A span running past the last name is cut off at 0xFFFFFFFF instead of wrapping to low names.
  // The 64-bit counter in the loop below matters for the same reason: b may be 0xFFFFFFFF, which a
  // 32-bit counter could never exceed.
  const GLuint end = uint64_t(first) + count - 1 > 0xFFFFFFFFull ? 0xFFFFFFFFu : first + count - 1;
  uint32_t i = firstEndingAtOrAfter(s, first);
  while (i < s->rangeCount && s->ranges[i]->firstName <= end) {
    NameRange* r = s->ranges[i];
    const GLuint a = first > r->firstName ? first : r->firstName;
    const GLuint b = end < r->lastName ? end : r->lastName;
    if (r->rangeItems)
      for (uint64_t name = a; name <= b; ++name) {
        void*& entry = r->rangeItems[name - r->firstName];
        void* old = entry;
        entry = s->nameKind->defaultItem;
        releaseItem(ctx, s, old);
      }
    if (a == r->firstName && b == r->lastName) {
      unlinkAt(s, i);
      freeRange(ctx, r);
      // The next range has moved into index i, so i must not advance.
      continue;
    }
    if (a == r->firstName) {
      shrink(ctx, r, b + 1, r->lastName);
    } else if (b == r->lastName) {
      shrink(ctx, r, r->firstName, a - 1);
    } else {
      // The deleted names lie inside r: its upper part becomes a range of its own.
      if (!reserve(ctx, s, 1)) return;
      NameRange* upper = newRange(ctx, b + 1, r->lastName);
      if (!upper) return __glSetError(GL_OUT_OF_MEMORY);
      if (r->rangeItems) {
        upper->rangeItems = static_cast<void**>(alloc(ctx, sizeof(void*) * length(upper)));
        if (!upper->rangeItems) {
          release(ctx, upper);
          return __glSetError(GL_OUT_OF_MEMORY);
        }
        // The upper items are copied out before shrink cuts them off r. Only pointers move, so
        // reference counts stay as they are. Both bounds of the deletion lie inside r, so no later
        // range can be affected.
        std::memcpy(upper->rangeItems, r->rangeItems + (b + 1 - r->firstName), sizeof(void*) * length(upper));
      }
      shrink(ctx, r, r->firstName, a - 1);
      linkAt(s, i + 1, upper);
      return;
    }
    ++i;
  }
}

// visit runs with the lock held, so it must not call a function that locks this name space.
// Default items are passed over.
void __glForEachNameItem(RenderingContext* ctx, NameSpace* s, void (*visit)(RenderingContext* ctx, void* item)) {
  Held held(lockOf(s));
  for (uint32_t i = 0; i < s->rangeCount; ++i) {
    const NameRange* r = s->ranges[i];
    if (!r->rangeItems) continue;
    for (uint64_t k = 0; k < length(r); ++k)
      if (void* item = r->rangeItems[k]; item && item != s->nameKind->defaultItem) visit(ctx, item);
  }
}
