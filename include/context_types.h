// Procedure types shared by the regions of the RenderingContext.
#pragma once
#include <GL/gl.h>
#include <cstddef>
#include <cstdint>

struct RenderingContext;
struct WglContextRecord;
struct DrawableBuffers;

using ContextProc = void (*)(RenderingContext* ctx);
using ContextBoolProc = int (*)(RenderingContext* ctx);
using ErrorHookProc = void (*)(RenderingContext* ctx, GLenum code);
