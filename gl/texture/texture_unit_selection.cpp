// The active and client-active texture units. Both run at once also while a
// list is compiled: their list-compile slots hold the same bodies.
#include "wgl_process.h"

extern "C" {
void __glActiveTextureARB(GLenum texture) { __glGetCurrentContext()->activeTexture = texture & 1; }
void __glClientActiveTextureARB(GLenum texture) { __glGetCurrentContext()->clientActiveTexture = texture & 1; }
void __glCompileActiveTextureARB(GLenum texture) __attribute__((alias("__glActiveTextureARB")));
void __glCompileClientActiveTextureARB(GLenum texture) __attribute__((alias("__glClientActiveTextureARB")));
}
