// The board layer's entry table. Procedures of the board path not in the
// driver yet stay null, and their callers skip them.
#include "board_procs.h"
#include "texture_manager.h"
#include "gl/texture/texel_formats.h"
#include "board_process.h"
#include "context_lifecycle.h"
#include "drawables.h"
#include "memory_drawables.h"
#include "pixel_formats.h"

const BoardProcTable KorvelBoardProcs = {
    .flags = 0x24,
    .chooseTexelFormat = __glChooseTextureFormat,
    .processAttach = __wglBoardProcessAttach,
    .processDetach = __wglBoardProcessDetach,
    .threadAttach = nullptr,
    .threadDetach = nullptr,
    .describePixelFormat = __wglBoardDescribePixelFormat,
    .displayChanged = __wglBoardDisplayChanged,
    .initTextureManager = __glBoardInitTextureManager,
    .createContext = __wglBoardCreateContext,
    .initWindowDrawable = __wglBoardInitWindowDrawable,
    .initDibDrawable = __wglInitDibBuffers,
    .freeDrawable = __wglFreeBuffers,
    .paletteChanged = __wglPaletteChanged,
};
