// The board context glue: what the window-system layer writes into a
// context's board words, register shadow and procedure slots, and when.
#pragma once
#include <cstdint>
#include "host/win_types.h"

struct RenderingContext;
struct TextureObject;

// Address classes of __wglClassifyAddress.
constexpr int kLocalVideoMemory = 0;
constexpr int kAgpMemory = 1;
constexpr int kUnreachableMemory = 2;
// The class of `address` and, for the first two, its value for the chip.
int __wglClassifyAddress(const void* address, uint32_t* deviceValue);

// The hardware access bracket.
void __wglBeginBufferAccess(RenderingContext* ctx);
void __wglEndBufferAccess(RenderingContext* ctx);
int __wglCheckBufferAccess(RenderingContext* ctx);
int __wglEndBufferAccessCheck(RenderingContext* ctx);

// Register writers. Each marks the register state to be sent with the next
// reservation.
void __wglSetBufferConfig(RenderingContext* ctx);
BOOL __wglSetBufferAddressRegisters(RenderingContext* ctx);
void __wglSetWindowRegisters(RenderingContext* ctx);
void __wglSetColorBufferRegisters(RenderingContext* ctx);
BOOL __wglLoadTextureRegisters(RenderingContext* ctx);

// Drawable notices and the viewport and scissor notifications.
void __wglOnDrawableChanged(RenderingContext* ctx, uint32_t notifyFlags);
void __wglOnWindowDestroyed(RenderingContext* ctx, uint32_t notifyFlags);
void __wglOnSwapped(RenderingContext* ctx, uint32_t notifyFlags);
int __wglRebindDrawBuffers(RenderingContext* ctx);
int __wglFlushAndRebindDrawBuffers(RenderingContext* ctx);
void __wglUpdateWindowClip(RenderingContext* ctx);
// The flip chain's exchange of front and back, taken by each context bound
// to the drawable at its next drawable lock after a flip.
void __wglTakeFlipExchange(RenderingContext* ctx);

void __wglFinishBeforeSwap(RenderingContext* ctx);

void __wglCreateStagingSurface(RenderingContext* ctx);
void __wglReleaseStagingSurface(RenderingContext* ctx);
// Display changes the process has seen.
extern uint32_t displayChangeCount;
// Set while the bound window covers the display mode.
extern uint32_t fullScreenWindow;
