/*
 * Answers how many values each parameter name carries, with one switch per command family. The
 * integer forms defer to the float forms, so both always agree on names and counts.
 */
#include "list_param_counts.h"

GLint __glFogfvParamCount(GLenum pname) {
  switch (pname) {
    case GL_FOG_INDEX:
    case GL_FOG_DENSITY:
    case GL_FOG_START:
    case GL_FOG_END:
    case GL_FOG_MODE: return 1;
    case GL_FOG_COLOR: return 4;
    default: return -1;
  }
}
GLint __glFogivParamCount(GLenum pname) { return __glFogfvParamCount(pname); }

GLint __glLightfvParamCount(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION: return 4;
    // A direction has x, y and z only, whereas GL_POSITION above also carries w.
    case GL_SPOT_DIRECTION: return 3;
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION: return 1;
    default: return -1;
  }
}
GLint __glLightivParamCount(GLenum pname) { return __glLightfvParamCount(pname); }

GLint __glLightModelfvParamCount(GLenum pname) {
  switch (pname) {
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
    case GL_LIGHT_MODEL_TWO_SIDE: return 1;
    case GL_LIGHT_MODEL_AMBIENT: return 4;
    default: return -1;
  }
}
GLint __glLightModelivParamCount(GLenum pname) { return __glLightModelfvParamCount(pname); }

GLint __glMaterialfvParamCount(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE: return 4;
    case GL_SHININESS: return 1;
    case GL_COLOR_INDEXES: return 3;
    // The material optimizer uses this count as a loop bound, so a negative result makes it read
    // no values. A name added here as a colour also needs adding to `isColorParam` there, or its
    // integers would not be scaled.
    default: return -1;
  }
}
GLint __glMaterialivParamCount(GLenum pname) { return __glMaterialfvParamCount(pname); }
