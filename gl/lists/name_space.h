// Name spaces: unsigned names mapped to reference-counted items (display
// lists, texture objects). Names live in sorted, disjoint ranges; a range
// either only reserves its names or carries one item pointer per name.
#pragma once
#include <mutex>
#include "rendering_context.h"

struct NameSpaceKind {
  int32_t kindNumber;
  void* defaultItem;                                    // stored for item-less names of an item range
  void (*releaseItem)(RenderingContext* ctx, void* item);   // drops one reference
};

struct NameRange {
  GLuint firstName, lastName;   // inclusive
  void** rangeItems;            // null, or lastName - firstName + 1 entries
};

// Every operation holds the name space's lock: contexts sharing it may be
// current on different threads.
struct NameSpace {
  int32_t nameSpaceRefCount;
  const NameSpaceKind* nameKind;
  NameRange** ranges;   // in name order
  uint32_t rangeCount;
  uint32_t rangeCapacity;
  alignas(std::mutex) unsigned char lockStorage[sizeof(std::mutex)];
};

// Kinds by number: 0 display lists, 1 texture objects.
extern const NameSpaceKind NameSpaceKindTable[2];

// Every item begins with its 32-bit reference count, changed atomically.
inline int32_t& __glItemRefCount(void* item) { return *static_cast<int32_t*>(item); }
inline void __glRetainNameSpace(NameSpace* space) {
  __atomic_add_fetch(&space->nameSpaceRefCount, 1, __ATOMIC_RELAXED);
}

NameSpace* __glNewNameSpace(RenderingContext* ctx, int32_t kind);
void __glDeleteNameSpace(RenderingContext* ctx, NameSpace* space);
bool __glInsertName(RenderingContext* ctx, NameSpace* space, GLuint name, void* item);
void* __glLookupName(NameSpace* space, GLuint name);
void __glReleaseNameObject(RenderingContext* ctx, NameSpace* space, void* item);
GLuint __glGenNames(RenderingContext* ctx, NameSpace* space, GLsizei n);
void __glGenNameArray(RenderingContext* ctx, NameSpace* space, GLsizei n, GLuint* names);
void __glDeleteNames(RenderingContext* ctx, NameSpace* space, GLuint first, GLuint count);
bool __glIsName(NameSpace* space, GLuint name);

// Calls visit with every item of the space, in name order, under its lock.
void __glForEachNameItem(RenderingContext* ctx, NameSpace* space, void (*visit)(RenderingContext* ctx, void* item));

// Drops one context's use of *space; the last use deletes it. *space is cleared.
void __glDropNameSpace(RenderingContext* ctx, NameSpace** space);
