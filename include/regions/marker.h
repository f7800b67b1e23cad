#pragma once
#include "context_types.h"

struct ContextMarkerRegion {
  // 0x8080FF and the record, present only while make-current runs.
  uint32_t ownerMarker;
  WglContextRecord* ownerMarkerRecord;
};
