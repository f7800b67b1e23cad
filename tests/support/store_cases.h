// Store cases: a state, a destination and a colour drawn over the whole
// picture, with the pixels the store must leave. Shared by the tests that
// draw them through the fast stores and through the generic store.
#pragma once
#include <GL/gl.h>
#include <cstdint>
#include <vector>

// Level of the 4 x 4 ordered dither at column x, row y.
inline int ditherLevel(int x, int y) {
  static const int levels[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  return levels[(y & 3) * 4 + (x & 3)];
}

struct StoreCase {
  const char* name;
  int bits;                   // 16: 5:6:5, 32: XRGB
  bool dither;
  void (*state)();            // the state besides dithering and the flat shade model
  uint32_t background;        // the picture before the drawing
  float color[4];             // GL colour; with `bytes`, 0 to 255 for glColor4ub
  bool bytes;
  int times;                  // how often the picture is drawn
  uint32_t expected;          // at every pixel where the dither level is 8 or more
  uint32_t expectedLowDither; // where it is below 8
};

namespace store_cases {
inline void none() {}
inline void smooth() { glShadeModel(GL_SMOOTH); }
inline void alphaTestAlways() {
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_ALWAYS, 0.0f);
}
inline void addBlend() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
}
inline void alphaBlend() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
inline void xorLogicOp() {
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_XOR);
}
inline void copyLogicOp() {
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_COPY);
}
inline void redOnly() { glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE); }
inline void greenAndBlue() { glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE); }
}  // namespace store_cases

inline std::vector<StoreCase> storeCases() {
  using namespace store_cases;
  return {
      {"Grey565", 16, false, none, 0, {0.5f, 0.5f, 0.5f, 1}, false, 1, 0x8410, 0x8410},
      {"DitheredGrey565", 16, true, none, 0, {0.5f, 0.5f, 0.5f, 1}, false, 1, 0x8410, 0x7BEF},
      {"DitheredWhite565", 16, true, none, 0, {1, 1, 1, 1}, false, 1, 0xFFFF, 0xFFFF},
      {"DitheredSmoothWhite565", 16, true, smooth, 0, {1, 1, 1, 1}, false, 1, 0xFFFF, 0xFFFF},
      {"DitheredWhiteAlphaTestAlways565", 16, true, alphaTestAlways, 0, {1, 1, 1, 1}, false, 1, 0xFFFF, 0xFFFF},
      {"DitheredWhiteCopyLogicOp565", 16, true, copyLogicOp, 0, {1, 1, 1, 1}, false, 1, 0xFFFF, 0xFFFF},
      {"DitheredWhitePartialMask565", 16, true, greenAndBlue, 0xF800, {1, 1, 1, 1}, false, 1, 0xFFFF, 0xFFFF},
      {"AddedTwiceSaturates565", 16, false, addBlend, 0, {0.8f, 0.8f, 0.8f, 1}, false, 2, 0xFFFF, 0xFFFF},
      {"XorOfWhite565", 16, false, xorLogicOp, 0x1234, {1, 1, 1, 1}, false, 1, 0xEDCB, 0xEDCB},
      {"DitheredXorOfWhite565", 16, true, xorLogicOp, 0x1234, {1, 1, 1, 1}, false, 1, 0xEDCB, 0xEDCB},
      {"RedMaskBlackOverWhite565", 16, false, redOnly, 0xFFFF, {0, 0, 0, 1}, false, 1, 0x07FF, 0x07FF},
      {"AlphaBlendOverBlueXrgb", 32, false, alphaBlend, 0x000000FF, {200, 100, 50, 51}, true, 1, 0x002714D5, 0x002714D5},
      {"AddedTwiceSaturatesXrgb", 32, false, addBlend, 0, {0.8f, 0.8f, 0.8f, 1}, false, 2, 0xFFFFFF, 0xFFFFFF},
      {"XorOfWhiteXrgb", 32, false, xorLogicOp, 0x123456, {1, 1, 1, 1}, false, 1, 0xEDCBA9, 0xEDCBA9},
      {"RedMaskBlackOverWhiteXrgb", 32, false, redOnly, 0xFFFFFF, {0, 0, 0, 1}, false, 1, 0x00FFFF, 0x00FFFF},
  };
}
