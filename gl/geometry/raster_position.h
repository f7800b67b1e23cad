// The raster-position and rectangle procedures the context slots hold.
#pragma once
#include "rendering_context.h"

void __glSetRasterPos2(RenderingContext* ctx, const GLfloat* v);
void __glSetRasterPos3(RenderingContext* ctx, const GLfloat* v);
void __glSetRasterPos4(RenderingContext* ctx, const GLfloat* v);
void __glRectAsQuad(RenderingContext* ctx, GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
