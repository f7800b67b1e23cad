/*
 * Declares the board layer's process attach and detach, which KorvelBoardProcs lists; neither
 * definition uses its thread id.
 */
#pragma once
#include "host/win_types.h"

BOOL __wglBoardProcessAttach(DWORD threadId);
BOOL __wglBoardProcessDetach(DWORD threadId);
