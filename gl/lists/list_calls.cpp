// glCallList and glCallLists with the nesting rule, their compile forms and
// executors, and the list-name commands.
#include <cmath>
#include <cstring>
#include "gl/geometry/command_context.h"
#include "list_block.h"
#include "list_executors.h"
#include "name_space.h"

namespace {
// Runs display lists by name, both for immediate calls and for calls recorded inside other lists,
// and manages the names themselves. The immediate commands check their arguments and hand over to
// __glExecuteList or __glExecuteCallLists, which look the names up, run the blocks and release
// them. The compile forms store the arguments in an op, and the matching executors read them back
// in the same layout and use the same two functions. ctx->listNesting is shared by all of these
// paths: the two functions raise and lower it, and the outermost immediate call sets it back to
// zero.
constexpr GLint kMaxNesting = 64;
constexpr GLsizei kChunk = 256;

// Bytes of one name of a glCallLists type; -1 for any other type.
int32_t nameBytes(GLenum type) {
  // Indexed by distance from GL_BYTE, so the order follows the consecutive enum values up to
  // GL_4_BYTES.
  static constexpr int8_t kSizes[10] = {1, 1, 2, 2, 4, 4, 4, 2, 3, 4};
  return type >= GL_BYTE && type <= GL_4_BYTES ? kSizes[type - GL_BYTE] : -1;
}

// Name i of a typed array, or false when it names no list (a float that is
// not a number or lies beyond the 64-bit range).
bool nameAt(GLenum type, const uint8_t* p, GLsizei i, GLuint base, GLuint* name) {
  switch (type) {
    // Signed types are sign-extended and the sum wraps at 32 bits: byte 0xFF on base 10 gives name
    // 9.
    case GL_BYTE: *name = base + GLuint(int32_t(int8_t(p[i]))); return true;
    case GL_UNSIGNED_BYTE: *name = base + p[i]; return true;
    case GL_SHORT: {
      int16_t v;
      // Copied with memcpy because the client's array need not be aligned for its type.
      std::memcpy(&v, p + 2 * i, 2);
      *name = base + GLuint(int32_t(v));
      return true;
    }
    case GL_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p + 2 * i, 2);
      *name = base + v;
      return true;
    }
    case GL_INT:
    case GL_UNSIGNED_INT: {
      uint32_t v;
      std::memcpy(&v, p + 4 * i, 4);
      *name = base + v;
      return true;
    }
    case GL_FLOAT: {
      float v;
      std::memcpy(&v, p + 4 * i, 4);
      // The base is rounded to float first, so a base above 2^24 can lose its low bits: 16777217
      // counts as 16777216.
      const double sum = double(float(base)) + double(v);
      // The test is negated so that a NaN, which fails both comparisons, is refused as well.
      if (!(sum > -9.2e18 && sum < 9.2e18)) return false;
      *name = GLuint(uint64_t(int64_t(std::trunc(sum))));
      return true;
    }
    // The multi-byte types are big-endian whatever the host: bytes 1 and 2 on base 0 give name
    // 258.
    case GL_2_BYTES: *name = base + (GLuint(p[2 * i]) << 8 | p[2 * i + 1]); return true;
    case GL_3_BYTES: {
      const uint8_t* b = p + 3 * i;
      *name = base + (GLuint(b[0]) << 16 | GLuint(b[1]) << 8 | b[2]);
      return true;
    }
    case GL_4_BYTES: {
      const uint8_t* b = p + 4 * i;
      *name = base + (GLuint(b[0]) << 24 | GLuint(b[1]) << 16 | GLuint(b[2]) << 8 | b[3]);
      return true;
    }
    default: return false;
  }
}

ListBlock* lookUp(RenderingContext* ctx, GLuint name) {
  auto* block = static_cast<ListBlock*>(__glLookupName(ctx->listNames, name));
  return block ? block : &EmptyListBlock;
}

// The nesting rule: past 64 levels every call is skipped until the outermost
// immediate call returns.
bool enterNesting(RenderingContext* ctx) {
  if (ctx->listNesting >= kMaxNesting) {
    // 128 keeps the rule in force while the levels unwind: after all 64 open levels have counted
    // down it is still 64, so no sibling call on the way out gets through.
    ctx->listNesting = 128;
    return false;
  }
  return true;
}
}  // namespace

void __glExecuteList(RenderingContext* ctx, GLuint name) {
  if (!enterNesting(ctx)) return;
  ListBlock* block = lookUp(ctx, name);
  ++ctx->listNesting;
  block->executeProc(ctx, block);
  --ctx->listNesting;
  // Released only after the run, since the last release frees the packed data being played.
  __glReleaseListBlock(ctx, block);
}

// Names are resolved a chunk at a time before the first list of the chunk runs. With 300 names, a
// new list base set by the tenth list applies from name 257 on, not from name 11. The whole array
// counts as one nesting level.
void __glExecuteCallLists(RenderingContext* ctx, GLsizei n, GLenum type, const void* names) {
  const int32_t size = nameBytes(type);
  if (size < 0 || !enterNesting(ctx)) return;
  ++ctx->listNesting;
  const auto* p = static_cast<const uint8_t*>(names);
  ListBlock* blocks[kChunk];
  for (GLsizei done = 0; done < n;) {
    const GLsizei count = n - done < kChunk ? n - done : kChunk;
    const GLuint base = ctx->listBase;   // a list of the chunk before may have changed it
    for (GLsizei i = 0; i < count; ++i) {
      GLuint name;
      // The empty block stands in for a name without a list, so the loops below need no null test.
      blocks[i] = nameAt(type, p, i, base, &name) ? lookUp(ctx, name) : &EmptyListBlock;
    }
    for (GLsizei i = 0; i < count; ++i) blocks[i]->executeProc(ctx, blocks[i]);
    for (GLsizei i = 0; i < count; ++i) __glReleaseListBlock(ctx, blocks[i]);
    p += size_t(count) * size_t(size);
    done += count;
  }
  --ctx->listNesting;
}

const void* __glPlayCallList(const void* payload) {
  GLuint name;
  std::memcpy(&name, payload, 4);
  __glExecuteList(__glGetCurrentContext(), name);
  return static_cast<const uint8_t*>(payload) + 4;
}

const void* __glPlayCallLists(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  int32_t n;
  GLenum type;
  std::memcpy(&n, p, 4);
  std::memcpy(&type, p + 4, 4);
  __glExecuteCallLists(__glGetCurrentContext(), n, type, p + 8);
  // The names are padded to 4 bytes exactly as __glCompileCallLists stored them: three GL_SHORT
  // names take 6 bytes, rounded to 8, so the next record starts 16 bytes into the payload.
  const int64_t bytes = int64_t(n) * nameBytes(type);
  return p + 8 + ((bytes + 3) & ~int64_t(3));
}

const void* __glPlayListBase(const void* payload) {
  GLuint base;
  std::memcpy(&base, payload, 4);
  __glGetCurrentContext()->dispatchTable.slots.glListBase(base);
  return static_cast<const uint8_t*>(payload) + 4;
}

extern "C" {
void glCallList(GLuint list) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (list == 0) return __glSetError(GL_INVALID_VALUE);
  __glExecuteList(ctx, list);
  // After an overrun the counter is still 64 or more, and without this reset every later call
  // would be skipped.
  ctx->listNesting = 0;
}

void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (n < 0) return __glSetError(GL_INVALID_VALUE);
  if (nameBytes(type) < 0) return __glSetError(GL_INVALID_ENUM);
  // A null array with a positive count is ignored without an error.
  if (n > 0 && !lists) return;
  __glExecuteCallLists(ctx, n, type, lists);
  ctx->listNesting = 0;
}

void __glCompileCallList(GLuint list) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (list == 0) return __glRecordInvalidEnum(ctx);
  ListOp* op = __glAllocListOp(ctx, 4);
  if (!op) return;
  op->listOpcode = 0;
  std::memcpy(op->payload, &list, 4);
  __glAppendListOp(ctx, op, __glPlayCallList);
}

void __glCompileCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (n < 0) return __glRecordInvalidValue(ctx);
  const int64_t bytes = int64_t(n) * nameBytes(type);
  // An unknown type has size -1, which makes the product negative for a positive count.
  if (bytes < 0) return __glRecordInvalidEnum(ctx);
  // Sizes that do not fit the record's 32-bit words are refused outright.
  const uint64_t payload = 8 + ((uint64_t(bytes) + 3) & ~uint64_t(3));
  if (payload > 0x7FFFFFF0ull || (bytes > 0 && !lists)) return __glSetError(GL_OUT_OF_MEMORY);
  ListOp* op = __glAllocListOp(ctx, payload);
  if (!op) return;
  op->listOpcode = 1;
  std::memcpy(op->payload, &n, 4);
  std::memcpy(op->payload + 4, &type, 4);
  // Clears the up to three padding bytes after the names along with the rest.
  std::memset(op->payload + 8, 0, size_t(payload - 8));
  // The names are stored as given; the list base is added when the list runs, not now.
  if (bytes > 0) std::memcpy(op->payload + 8, lists, size_t(bytes));
  __glAppendListOp(ctx, op, __glPlayCallLists);
}

void glListBase(GLuint base) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (ctx) ctx->listBase = base;
}

void __glCompileListBase(GLuint base) {
  RenderingContext* ctx = __glGetCurrentContext();
  ListOp* op = __glAllocListOp(ctx, 4);
  if (!op) return;
  op->listOpcode = 2;
  std::memcpy(op->payload, &base, 4);
  __glAppendListOp(ctx, op, __glPlayListBase);
}

GLuint glGenLists(GLsizei range) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return 0;
  if (range < 0) {
    __glSetError(GL_INVALID_VALUE);
    return 0;
  }
  // A range of zero reserves nothing and raises no error.
  return range == 0 ? 0 : __glGenNames(ctx, ctx->listNames, range);
}

void glDeleteLists(GLuint list, GLsizei range) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (range < 0) return __glSetError(GL_INVALID_VALUE);
  if (range > 0) __glDeleteNames(ctx, ctx->listNames, list, GLuint(range));
}

GLboolean glIsList(GLuint list) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  return ctx && __glIsName(ctx->listNames, list) ? GL_TRUE : GL_FALSE;
}

// Run at once while a list is open.
GLuint __glCompileGenLists(GLsizei range) __attribute__((alias("glGenLists")));
// The alias attribute needs its target defined in this same file under the unmangled name.
void __glCompileDeleteLists(GLuint list, GLsizei range) __attribute__((alias("glDeleteLists")));
GLboolean __glCompileIsList(GLuint list) __attribute__((alias("glIsList")));
}  // extern "C"
