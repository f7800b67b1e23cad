// The current colour: conversion of integer components and the scaled colour
// that vertices copy.
#pragma once
#include <type_traits>
#include "rendering_context.h"

// A colour or normal component as a float: signed integers by
// (2c + 1) / (2^n - 1), unsigned ones by c / (2^n - 1), floats as given.
template <class T>
inline float __glComponentToFloat(const RenderingContext* ctx, T c) {
  if constexpr (std::is_same_v<T, GLbyte>) return float(2 * int32_t(c) + 1) * ctx->ubyteMaxInverse;
  else if constexpr (std::is_same_v<T, GLshort>) return float(2 * int32_t(c) + 1) * ctx->ushortMaxInverse;
  else if constexpr (std::is_same_v<T, GLint>) return (2.0f * float(c) + 1.0f) * ctx->uintMaxInverse;
  else if constexpr (std::is_same_v<T, GLubyte>) return ctx->byteToFloat[c];
  else if constexpr (std::is_same_v<T, GLushort>) return float(c) * ctx->ushortMaxInverse;
  else if constexpr (std::is_same_v<T, GLuint>) return float(c) * ctx->uintMaxInverse;
  else return float(c);
}

struct FloatTable256 {
  float v[256];
  constexpr float operator[](int i) const { return v[i]; }
};

constexpr FloatTable256 makeUbyteFloatTable() {
  FloatTable256 t{};
  for (int i = 0; i < 256; ++i) t.v[i] = float(i);
  return t;
}

// Entry i = i: the byte value is the scaled value when the colour maxima are 255.
inline constexpr FloatTable256 UbyteFloatTable = makeUbyteFloatTable();

// Four times 1.0, defined apart: a minimum then takes it as a memory operand
// instead of building it from a scalar at every call.
alignas(16) extern const float __glUnitFloats[4] __attribute__((visibility("hidden")));

void __glApplyCurrentColor(RenderingContext* ctx);
void __glChooseColorEntries(RenderingContext* ctx);

extern "C" void glColor3f(GLfloat r, GLfloat g, GLfloat b);
extern "C" void glColor3ub(GLubyte r, GLubyte g, GLubyte b);
extern "C" void glColor3ubv(const GLubyte* v);
extern "C" void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
extern "C" void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
extern "C" void glColor4ubv(const GLubyte* v);
void __glColor3fDirect(GLfloat r, GLfloat g, GLfloat b);
void __glColor3ubDirect(GLubyte r, GLubyte g, GLubyte b);
void __glColor3ubvDirect(const GLubyte* v);
void __glColor4fDirect(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __glColor4ubDirect(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void __glColor4ubvDirect(const GLubyte* v);
