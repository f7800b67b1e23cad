// Element access inside span procs: memory rows may be unaligned, so
// multi-byte elements are read and written byte-wise, never through a cast
// pointer.
#pragma once
#include <cstring>
#include "pixel_op.h"

template <class T>
inline T __glLoadElement(const void* base, size_t index) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + index * sizeof(T), sizeof(T));
  return v;
}

template <class T>
inline void __glStoreElement(void* base, size_t index, T v) {
  std::memcpy(static_cast<uint8_t*>(base) + index * sizeof(T), &v, sizeof(T));
}

inline const GLfloat* __glFloatSpan(const void* in) { return static_cast<const GLfloat*>(in); }
inline GLfloat* __glFloatSpan(void* out) { return static_cast<GLfloat*>(out); }

// Elements a per-element proc converts on the unpack and the pack side.
inline size_t __glSourceElements(const PixelOpRecord* op) { return size_t(op->spanWidth) * size_t(op->source.components); }
inline size_t __glDestElements(const PixelOpRecord* op) { return size_t(op->spanWidth) * size_t(op->dest.components); }

// The walk of a shrinking x zoom over a source row: the first pixel, then
// after each kept pixel the next run of source pixels, until the runs reach
// the row's width; never more outputs than the span holds.
template <class Keep>
inline void __glWalkZoomedRow(const PixelOpRecord* op, Keep keep) {
  const int32_t* runs = op->zoomRuns;
  int64_t at = 0;
  for (int32_t k = 0; k < op->spanWidth && at < op->width; ++k) {
    keep(size_t(at), size_t(k));
    at += runs[k];
  }
}
