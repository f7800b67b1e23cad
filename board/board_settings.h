// The board settings: "Ruro3Z.*" values from the environment, else from the
// registry.
#pragma once
#include <cstdint>
#include "host/win_types.h"

// TRUE when the setting exists; *result is untouched otherwise, so that the
// caller's default stands.
BOOL __wglReadBoardSetting(const char* name, int32_t* result);
