// The board layer's entry table. Procedures of the board path not in the
// driver yet stay null, and their callers skip them.
#include "board_procs.h"
#include "board_process.h"

const BoardProcTable KorvelBoardProcs = {
    .flags = 0x24,
    .chooseTexelFormat = nullptr,
    .processAttach = __wglBoardProcessAttach,
    .processDetach = __wglBoardProcessDetach,
    .threadAttach = nullptr,
    .threadDetach = nullptr,
    .describePixelFormat = nullptr,
    .displayChanged = nullptr,
    .initTextureManager = nullptr,
    .createContext = nullptr,
    .initWindowDrawable = nullptr,
    .initDibDrawable = nullptr,
    .freeDrawable = nullptr,
    .paletteChanged = nullptr,
};
