// Conversions of four-component colours between GL units (0 to 1) and the
// context's colour units: R, G, B, A are paired with the colour maxima,
// which the context keeps in the order red, blue, green, alpha.
#pragma once
#include "rendering_context.h"

void __glScaleColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]);
void __glScaleClampColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]);
void __glClampScaleColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]);
// Clamps to [0, maximum] comparing bit patterns as signed integers.
void __glClampColorBits(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]);
void __glClampUnitColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]);
void __glScaleIntColor(RenderingContext* ctx, GLfloat out[4], const GLint in[4]);
void __glScaleClampIntColor(RenderingContext* ctx, GLfloat out[4], const GLint in[4]);
void __glScaleUintColor(RenderingContext* ctx, GLfloat out[4], const GLint in[4]);
void __glUnscaleColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]);
void __glUnscaleColorToInt(RenderingContext* ctx, GLint out[4], const GLfloat in[4]);
