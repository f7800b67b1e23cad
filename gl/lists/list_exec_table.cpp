// The executors of packed records by index: 0-26 opcodes 1000-1026, 27-252
// opcodes 0-225. Index 19 (opcode 1019, never recorded) is the pad record.
// Entries of commands whose list forms are not in the driver yet stay null:
// nothing records their opcodes.
#include "list_block.h"
#include "list_executors.h"

// Kept by the optimizer and the vertex-block playback.
const void* __glPlayMaterialChange(const void* payload) __attribute__((weak));
const void* __glPlayVertexBlock(const void* payload) __attribute__((weak));
const void* __glSkipBlockHeader(const void* payload) __attribute__((weak));
const void* __glPlayCacheColorPrefill(const void* payload) __attribute__((weak));

const void* __glSkipPadRecord(const void* next) { return next; }

const ListExecutorProc ListExecTable[kListExecEntries] = {
    __glPlayBeginLineLoop, __glPlayBeginLineStrip, __glPlayBeginLines, __glPlayBeginPoints, __glPlayBeginPolygon,
    __glPlayBeginTriangleStrip, __glPlayBeginTriangleFan, __glPlayBeginTriangles, __glPlayBeginQuadStrip,
    __glPlayBeginQuads,
    __glPlayInvalidValue, __glPlayInvalidEnum, __glPlayInvalidOperation, __glPlayInvalidOperation,
    __glPlayMaterialChange, __glPlayTableTooLarge, __glPlayVertexBlock, __glSkipBlockHeader,
    __glPlayCacheColorPrefill, __glSkipPadRecord,
    // 1020-1026: the vertex-block writers.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // Regular opcodes from 0.
    __glPlayCallList, __glPlayCallLists, __glPlayListBase,
};
