// The board layer's entry table. Procedures of the board path not in the
// driver yet stay null, and their callers skip them.
#include "board_procs.h"

const BoardProcTable KorvelBoardProcs = {
    .flags = 0x24,
    .chooseTexelFormat = nullptr,
    .processAttach = nullptr,
    .processDetach = nullptr,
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
