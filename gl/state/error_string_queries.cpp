// glGetError, glGetString and glGetPointerv.
#include "state_command.h"

// Reading the error also clears it, so a second call right after returns GL_NO_ERROR. Between
// glBegin and glEnd the guard returns first and this function leaves errorCode uncleared.
extern "C" GLenum glGetError(void) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return GL_NO_ERROR;
  GLenum code = ctx->errorCode;
  ctx->errorCode = GL_NO_ERROR;
  return code;
}

// Returns the context's own string pointer, not a copy, so the caller must not free it. The result
// is null between glBegin and glEnd and for an unknown name.
extern "C" const GLubyte* glGetString(GLenum name) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return nullptr;
  const char* text;
  switch (name) {
    case GL_VENDOR: text = ctx->vendorString; break;
    case GL_RENDERER: text = ctx->rendererString; break;
    case GL_VERSION: text = ctx->versionString; break;
    case GL_EXTENSIONS: text = ctx->extensionsString; break;
    default:
      __glSetError(GL_INVALID_ENUM);
      return nullptr;
  }
  return reinterpret_cast<const GLubyte*>(text);
}

// Writes params[0] only once the name is recognised; after an error the caller's variable keeps
// its old value.
extern "C" void glGetPointerv(GLenum pname, GLvoid** params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  const void* pointer;
  switch (pname) {
    case GL_FEEDBACK_BUFFER_POINTER: pointer = ctx->feedbackBuffer; break;
    case GL_SELECTION_BUFFER_POINTER: pointer = ctx->selectBuffer; break;
    case GL_VERTEX_ARRAY_POINTER: pointer = ctx->vertexArray.pointer; break;
    case GL_NORMAL_ARRAY_POINTER: pointer = ctx->normalArray.pointer; break;
    case GL_COLOR_ARRAY_POINTER: pointer = ctx->colorArray.pointer; break;
    case GL_INDEX_ARRAY_POINTER: pointer = ctx->indexArray.pointer; break;
    case GL_EDGE_FLAG_ARRAY_POINTER: pointer = ctx->edgeFlagArray.pointer; break;
    // Texture coordinates keep several pointers; entry 0 is the one this query reports.
    case GL_TEXTURE_COORD_ARRAY_POINTER: pointer = ctx->texCoordArrays.pointer[0]; break;
    default: return __glSetError(GL_INVALID_ENUM);
  }
  // The query's signature hands out non-const pointers while this function holds them as const,
  // hence the cast.
  params[0] = const_cast<GLvoid*>(pointer);
}

extern "C" void __glGetPointervEXT(GLenum pname, GLvoid** params) { glGetPointerv(pname, params); }

// Executed at once while a list is compiled.
extern "C" GLenum __glCompileGetError(void) __attribute__((alias("glGetError")));
// An alias shares the target's address, so the call runs immediately and records nothing. The
// target must be defined in this same source file under its unmangled name.
extern "C" const GLubyte* __glCompileGetString(GLenum name) __attribute__((alias("glGetString")));
extern "C" void __glCompileGetPointerv(GLenum pname, GLvoid** params) __attribute__((alias("glGetPointerv")));
extern "C" void __glCompileGetPointervEXT(GLenum pname, GLvoid** params) __attribute__((alias("__glGetPointervEXT")));
