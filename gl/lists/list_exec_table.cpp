// The executors of packed records by index: 0-26 opcodes 1000-1026, 27-252
// opcodes 0-225. Index 19 (opcode 1019, never recorded) is the pad record.
// Entries of opcodes that nothing records stay null.
#include "list_block.h"
#include "list_executors.h"
#include "list_image_ops.h"
#include "list_op_rows.h"

#include "vertex_block.h"
#include "wgl_process.h"

// Builds the constant table through which the playing loop turns a record's index into a call. A
// variable template gives the executor of each regular opcode, null unless specialised; some
// specialisations are written by hand and others come from expanding the rows of gl_slots.def. The
// table's initialiser then reads the template for opcodes 0 to 225, after 27 entries listed by
// name. Each specialisation must therefore stand before the table, as C++ does not allow one after
// its first use.
const void* __glSkipPadRecord(const void* next) { return next; }

// The executors written apart from the rows.
const void* __glPlayClipPlane(const void*);
const void* __glPlayMapGrid1d(const void*);
const void* __glPlayMapGrid2d(const void*);
const void* __glPlayPixelMapfv(const void*);
const void* __glPlayPixelMapuiv(const void*);
const void* __glPlayPixelMapusv(const void*);
const void* __glPlayPrioritizeTextures(const void*);
const void* __glPlayClientActiveTextureARB(const void*);
const void* __glPlayActiveTextureARB(const void*);

namespace {
// 1020-1026: the block writers of layout keys 1 to 7 in executor form, for a
// header whose vertices go into the open vertex cache.
template <void (*kWriter)(RenderingContext*, const void*)>
const void* writeBlockRecord(const void* header) {
  // The writer returns nothing, so the next record is found by stepping over exactly one
  // VertexBlockHeader.
  kWriter(__glGetCurrentContext(), header);
  return static_cast<const VertexBlockHeader*>(header) + 1;
}

// The default for an opcode without an executor. The playing loop does not test for null, so an
// opcode needs a specialisation before anything records it.
template <int kOpcode>
constexpr ListExecutorProc kRegularExecutor = nullptr;
template <>
constexpr ListExecutorProc kRegularExecutor<0> = __glPlayCallList;
template <>
constexpr ListExecutorProc kRegularExecutor<1> = __glPlayCallLists;
template <>
constexpr ListExecutorProc kRegularExecutor<2> = __glPlayListBase;
template <>
constexpr ListExecutorProc kRegularExecutor<76> = __glPlayClipPlane;
// Opcodes 141 and 142 share one executor, as do 143 and 144, so both of a pair must be recorded in
// the one payload layout it reads.
template <>
constexpr ListExecutorProc kRegularExecutor<141> = __glPlayMap1f;
template <>
constexpr ListExecutorProc kRegularExecutor<142> = __glPlayMap1f;
template <>
constexpr ListExecutorProc kRegularExecutor<143> = __glPlayMap2f;
template <>
constexpr ListExecutorProc kRegularExecutor<144> = __glPlayMap2f;
template <>
constexpr ListExecutorProc kRegularExecutor<145> = __glPlayMapGrid1d;
template <>
constexpr ListExecutorProc kRegularExecutor<147> = __glPlayMapGrid2d;
template <>
constexpr ListExecutorProc kRegularExecutor<166> = __glPlayPixelMapfv;
template <>
constexpr ListExecutorProc kRegularExecutor<167> = __glPlayPixelMapuiv;
template <>
constexpr ListExecutorProc kRegularExecutor<168> = __glPlayPixelMapusv;
// These opcodes play as nothing. The executor returns the address just after the index word, so a
// record of this kind must carry no payload.
template <>
constexpr ListExecutorProc kRegularExecutor<190> = __glSkipPadRecord;
template <>
constexpr ListExecutorProc kRegularExecutor<191> = __glSkipPadRecord;
template <>
constexpr ListExecutorProc kRegularExecutor<195> = __glSkipPadRecord;
template <>
constexpr ListExecutorProc kRegularExecutor<196> = __glSkipPadRecord;
template <>
constexpr ListExecutorProc kRegularExecutor<197> = __glSkipPadRecord;
template <>
constexpr ListExecutorProc kRegularExecutor<206> = __glPlayPrioritizeTextures;
template <>
constexpr ListExecutorProc kRegularExecutor<208> = __glPlayClientActiveTextureARB;
template <>
constexpr ListExecutorProc kRegularExecutor<209> = __glPlayActiveTextureARB;
// The image commands.
template <>
constexpr ListExecutorProc kRegularExecutor<4> = __glPlayBitmap;
// Each number must equal the opcode the compile form stores: __glCompilePolygonStipple writes 101,
// which is packed as index 128 and finds its executor only through this entry.
template <>
constexpr ListExecutorProc kRegularExecutor<101> = __glPlayPolygonStipple;
template <>
constexpr ListExecutorProc kRegularExecutor<108> = __glPlayTexImage1D;
template <>
constexpr ListExecutorProc kRegularExecutor<109> = __glPlayTexImage2D;
template <>
constexpr ListExecutorProc kRegularExecutor<171> = __glPlayDrawPixels;
template <>
constexpr ListExecutorProc kRegularExecutor<192> = __glPlayColorSubTableEXT;
template <>
constexpr ListExecutorProc kRegularExecutor<193> = __glPlayColorTableEXT;
template <>
constexpr ListExecutorProc kRegularExecutor<203> = __glPlayTexSubImage1D;
template <>
constexpr ListExecutorProc kRegularExecutor<204> = __glPlayTexSubImage2D;
}  // namespace

// Declares the executor of a row and enters it under the row's opcode. The declaration stays
// outside the unnamed namespace, because inside it the name would have internal linkage and not
// refer to the definition in another file.
#define KLR_EXEC_DECLARE_VALUES(Short, opcode)  \
  const void* __glPlay##Short(const void*);   \
  namespace {                                  \
  template <>                                  \
  constexpr ListExecutorProc kRegularExecutor<opcode> = __glPlay##Short; \
  }
#define KLR_EXEC_DECLARE_FIELDS KLR_EXEC_DECLARE_VALUES
#define KLR_EXEC_DECLARE_POINTER KLR_EXEC_DECLARE_VALUES
// Forms defined as empty add no entry of their own. An opcode can be specialised only once, so two
// rows with the same opcode must not both expand to an entry.
#define KLR_EXEC_DECLARE_ARRAY(Short, opcode)
#define KLR_EXEC_DECLARE_SCALAR(Short, opcode)
#define KLR_EXEC_DECLARE_COUNTED KLR_EXEC_DECLARE_VALUES
// The reserved opcode below a paired one replays the same payload.
#define KLR_EXEC_DECLARE_PAIRED(Short, opcode) \
  KLR_EXEC_DECLARE_VALUES(Short, opcode)       \
  namespace {                                  \
  template <>                                  \
  constexpr ListExecutorProc kRegularExecutor<opcode - 1> = __glPlay##Short; \
  }
// Material rows fill two entries: a row with opcode 40 would set 40 and 39, at table indices 67
// and 66.
#define KLR_EXEC_DECLARE_MATERIAL KLR_EXEC_DECLARE_PAIRED
#define KLR_EXEC_DECLARE_RECT KLR_EXEC_DECLARE_VALUES
#define KLR_EXEC_DECLARE_RECTV(Short, opcode)
#define KLR_EXEC_DECLARE_MULTI(Short, opcode)
#define KLR_EXEC_DECLARE_MULTIV KLR_EXEC_DECLARE_VALUES
#define KLR_EXEC_DECLARE_CAPABILITY KLR_EXEC_DECLARE_VALUES
#define KLR_EXEC_DECLARE(n, R, name, Short, P, A, form, opcode, content, extra) \
  KLR_EXEC_DECLARE_##form(Short, opcode)
// Each row of gl_slots.def expands through this definition at file scope, which puts the
// specialisations ahead of the table below.
#define GL_SLOT(n, R, name, Short, P, A) LIST_ROW_SELECT(KLR_EXEC_DECLARE, n, R, name, Short, P, A)
#include "gl_slots.def"
#undef GL_SLOT

// Entries 27 + opcode, for opcodes 0 to 225.
#define KLR_E(i) kRegularExecutor<i>,
// Expands to ten consecutive opcodes: KLR_E10(14) covers 140 to 149. The argument is pasted into
// the product without parentheses, so pass a plain number.
#define KLR_E10(t) \
  KLR_E(10 * t + 0) KLR_E(10 * t + 1) KLR_E(10 * t + 2) KLR_E(10 * t + 3) KLR_E(10 * t + 4) \
  KLR_E(10 * t + 5) KLR_E(10 * t + 6) KLR_E(10 * t + 7) KLR_E(10 * t + 8) KLR_E(10 * t + 9)

// Position is the index, so adding or dropping an entry shifts all that follow. The first 27 stand
// for opcodes 1000 to 1026, where 1012 and 1013 share an executor; opcode 0 then lands at 27 and
// opcode 225 at 252.
const ListExecutorProc ListExecTable[kListExecEntries] = {
    __glPlayBeginLineLoop, __glPlayBeginLineStrip, __glPlayBeginLines, __glPlayBeginPoints, __glPlayBeginPolygon,
    __glPlayBeginTriangleStrip, __glPlayBeginTriangleFan, __glPlayBeginTriangles, __glPlayBeginQuadStrip,
    __glPlayBeginQuads,
    __glPlayInvalidValue, __glPlayInvalidEnum, __glPlayInvalidOperation, __glPlayInvalidOperation,
    __glPlayMaterialChange, __glPlayTableTooLarge, __glPlayVertexBlock, __glSkipBlockHeader,
    __glPlayCacheColorPrefill, __glSkipPadRecord,
    writeBlockRecord<__glWriteBlockVertices20>, writeBlockRecord<__glWriteBlockVertices21>,
    writeBlockRecord<__glWriteBlockVertices22>, writeBlockRecord<__glWriteBlockVertices23>,
    writeBlockRecord<__glWriteBlockVertices24>, writeBlockRecord<__glWriteBlockVertices25>,
    writeBlockRecord<__glWriteBlockVertices26>,
    KLR_E10(0) KLR_E10(1) KLR_E10(2) KLR_E10(3) KLR_E10(4) KLR_E10(5) KLR_E10(6) KLR_E10(7) KLR_E10(8) KLR_E10(9)
    KLR_E10(10) KLR_E10(11) KLR_E10(12) KLR_E10(13) KLR_E10(14) KLR_E10(15) KLR_E10(16) KLR_E10(17) KLR_E10(18)
    KLR_E10(19) KLR_E10(20) KLR_E10(21) KLR_E(220) KLR_E(221) KLR_E(222) KLR_E(223) KLR_E(224) KLR_E(225)
};
// Checks the constant, not the number of initialisers: too many would not compile, but too few
// would leave null entries at the end, so count them when editing.
static_assert(27 + 226 == kListExecEntries);
