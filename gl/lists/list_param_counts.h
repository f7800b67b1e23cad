// How many values a parameter name of glFog, glLight, glLightModel and
// glMaterial takes; -1 for a name the command does not take. The texturing
// commands' counts are beside their immediate procedures.
#pragma once
#include <GL/gl.h>

GLint __glFogfvParamCount(GLenum pname);
GLint __glFogivParamCount(GLenum pname);
GLint __glLightfvParamCount(GLenum pname);
GLint __glLightivParamCount(GLenum pname);
GLint __glLightModelfvParamCount(GLenum pname);
GLint __glLightModelivParamCount(GLenum pname);
GLint __glMaterialfvParamCount(GLenum pname);
GLint __glMaterialivParamCount(GLenum pname);

GLint __glTexGendParamCount(GLenum pname);
GLint __glTexGenfiParamCount(GLenum pname);
GLint __glTexParameterfParamCount(GLenum pname);
GLint __glTexParameteriParamCount(GLenum pname);
GLint __glTexEnvfParamCount(GLenum pname);
GLint __glTexEnviParamCount(GLenum pname);
