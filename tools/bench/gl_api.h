// The GL commands the benchmark draws with, as a table of procedures so that
// the same drawing code serves the driver (through the system library's
// stand-in) and a peer renderer loaded into the same process.
#pragma once
#include <GL/gl.h>
#include <type_traits>

namespace bench {

struct GlApi {
  void (*viewport)(GLint, GLint, GLsizei, GLsizei);
  void (*matrixMode)(GLenum);
  void (*loadIdentity)();
  void (*ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
  void (*shadeModel)(GLenum);
  void (*enable)(GLenum);
  void (*disable)(GLenum);
  void (*depthFunc)(GLenum);
  void (*blendFunc)(GLenum, GLenum);
  void (*clearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
  void (*clear)(GLbitfield);
  void (*finish)();
  void (*begin)(GLenum);
  void (*end)();
  void (*color4f)(GLfloat, GLfloat, GLfloat, GLfloat);
  void (*vertex3f)(GLfloat, GLfloat, GLfloat);
  void (*texCoord2f)(GLfloat, GLfloat);
  void (*texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*);
  void (*texParameteri)(GLenum, GLenum, GLint);
};

// Fills every entry through lookup(name); false when one is missing.
template <class Lookup>
bool bindGlApi(GlApi* api, Lookup&& lookup) {
  bool complete = true;
  auto bind = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
    complete = complete && slot;
  };
  bind(api->viewport, "glViewport");
  bind(api->matrixMode, "glMatrixMode");
  bind(api->loadIdentity, "glLoadIdentity");
  bind(api->ortho, "glOrtho");
  bind(api->shadeModel, "glShadeModel");
  bind(api->enable, "glEnable");
  bind(api->disable, "glDisable");
  bind(api->depthFunc, "glDepthFunc");
  bind(api->blendFunc, "glBlendFunc");
  bind(api->clearColor, "glClearColor");
  bind(api->clear, "glClear");
  bind(api->finish, "glFinish");
  bind(api->begin, "glBegin");
  bind(api->end, "glEnd");
  bind(api->color4f, "glColor4f");
  bind(api->vertex3f, "glVertex3f");
  bind(api->texCoord2f, "glTexCoord2f");
  bind(api->texImage2D, "glTexImage2D");
  bind(api->texParameteri, "glTexParameteri");
  return complete;
}

}  // namespace bench
