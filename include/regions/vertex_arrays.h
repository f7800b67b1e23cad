#pragma once
#include "context_types.h"
#include "vertex_record.h"

// The array call in progress.
struct ArrayIndexState {
  int32_t mode;
  int32_t firstElement;
  const uint32_t* indexList;
  int32_t batchFirstElement;   // first element of the batch in progress
};

struct VertexArrayRegion {
  uint32_t arrayFlags;            // 0x2: the arrays are fetched and transformed batch by batch
  VertexRecord* arrayBuffer;      // array vertex buffer, records addressed by slot
  int32_t arrayBatchSize;         // 36
  ArrayIndexState arrayIndexState;
  // Fetches, transforms and clip-codes elements (through the index list when
  // given) into consecutive slots from the first slot.
  void (*runArrayBatches)(RenderingContext* ctx, int32_t firstSlot, int32_t firstElement, int32_t count,
                          const uint32_t* indices);
  ArrayDrawProc arrayDrawProcs[10];       // by primitive mode
  // [0] the wrapper to re-install in the GL_LINE_STRIP entry of arrayDrawProcs,
  // [1] the real GL_LINE_STRIP procedure, [2] and [3] the same for GL_TRIANGLE_STRIP.
  ArrayDrawProc savedArrayDrawProcs[4];
};
