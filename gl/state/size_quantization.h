// Point sizes and line widths as the rasterizers use them.
#pragma once
#include "rendering_context.h"

GLint __glRoundSize(GLfloat size);
GLfloat __glQuantizePointSize(RenderingContext* ctx, GLfloat size);
GLfloat __glQuantizeLineWidth(RenderingContext* ctx, GLfloat width);
