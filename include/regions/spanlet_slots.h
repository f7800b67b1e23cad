#pragma once
#include "context_types.h"
#include "spanlet_record.h"

struct SpanletSlotsRegion {
  SpanletProc firstSpanlet;   // head of the chain the fast-path picker builds
};
