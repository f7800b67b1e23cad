// The ForcePrimaryPitch setting as the pixel-format list reads it.
#include "board/board_settings.h"
#include "pixel_formats.h"

DWORD __wglForcePrimaryPitchSetting() {
  int32_t value = 1;
  __wglReadBoardSetting("Ruro3Z.ForcePrimaryPitch", &value);
  return static_cast<DWORD>(value);
}
