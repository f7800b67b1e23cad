#pragma once
#include "context_types.h"
#include "vertex_record.h"

struct RasterSlotsRegion {
  TriangleFillProc triangleFill;
  TriangleFillProc savedTriangleFill;
};
