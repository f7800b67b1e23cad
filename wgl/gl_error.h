#pragma once
#include <GL/gl.h>

// Records a GL error for the thread's current context.
void __glSetError(GLenum code);
