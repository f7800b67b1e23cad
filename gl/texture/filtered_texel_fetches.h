// The filtered texel-fetch spanlets, by frame (affine, perspective, min/mag,
// mipmap) and record kind (alpha, index, RGB, RGBA).
#pragma once
#include "spanlet_record.h"

#define KORVEL_FILTERED_FETCH_FRAME(frame)                                \
  void __glFetchTexelsFiltered##frame##A(uint32_t mask, SpanletRecord* record);     \
  void __glFetchTexelsFiltered##frame##Index(uint32_t mask, SpanletRecord* record); \
  void __glFetchTexelsFiltered##frame##RGB(uint32_t mask, SpanletRecord* record);   \
  void __glFetchTexelsFiltered##frame##RGBA(uint32_t mask, SpanletRecord* record);
KORVEL_FILTERED_FETCH_FRAME(Affine)
KORVEL_FILTERED_FETCH_FRAME(Persp)
KORVEL_FILTERED_FETCH_FRAME(MinMag)
KORVEL_FILTERED_FETCH_FRAME(Mipmap)
#undef KORVEL_FILTERED_FETCH_FRAME
