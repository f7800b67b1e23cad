#pragma once
#include "context_types.h"
#include "host/display_driver.h"

// The page-flip bookkeeping of a full-screen double-buffered window.
struct FlipState {
  void* frontSurfaceAddress;
  void* backSurfaceAddress;
  void* drawnAddress;
  GLenum frontBufferName;
  GLenum backBufferName;
};

// One chip state packet: four register numbers, the lowest byte naming the
// register of the first value, then the four values. Register 0x15 fills
// the places of a packet with fewer registers.
struct RegisterStatePacket {
  uint32_t registers;
  uint32_t values[4];
};
static_assert(sizeof(RegisterStatePacket) == 20);

// The context's copy of the chip's registers, in the form the chip receives.
struct RegisterShadow {
  RegisterStatePacket packets[21];
  RegisterStatePacket listMode;     // primitive mode of independent triangles and lines
  RegisterStatePacket stripMode;    // primitive mode of the polygon path's strips
};

struct BoardTextureSlots {
  uint32_t unit0Word;               // entry of the environment's register-word table, 2 at creation
  uint32_t unit1Word;               // 3 at creation
  uint32_t secondUnitWordCount;     // words of the second unit's packets in a state block: 20 or 0
  uint32_t flushedPrimitive;        // primitive mode of the last vertex-cache flush
  uint32_t twoUnitRow;              // emitter row with both units in use
};

// The context's staging surface for texture uploads.
struct BoardTextureState {
  void* stagingSurface;             // the DirectDraw surface, null when none could be made
  uint8_t* stagingAddress;
  uint32_t displayChangeCount;      // the process's count of display changes when it was made
  uint32_t memoryKind[2];           // 0x20000000 AGP, 0x10000000 local video memory
  uint32_t deviceAddress;           // the staging memory as the chip addresses it
  uint32_t stagingOffset;           // next free byte of the staging ring, a multiple of 64
};

struct ColorBuffer;

struct BoardRegisterRegion {
  uint8_t boardAccessByte;          // 1 while hardware buffer access is open
  int32_t boardAccessCount;         // nesting of the hardware access bracket
  float boardWindowOffset[2];       // added to window x and y by the emitters: the negated bias
  float boardPolygonOffset;         // 1 / the depth buffer's minimum resolvable difference
  ColorBuffer* boardFrameState;     // the colour buffer whose address the registers hold
  BoardTextureState boardTextureState;
  uint32_t registerShadowExtra[11];
  uint32_t flipParitySeen;          // the drawable's flip parity the flip state follows
  FlipState flipState;
  uint32_t boardVertexFormat;
  uint32_t boardTextureFormat;      // the chip's texture format word, copied into each texture's registers
  uint32_t boardUsable;             // state the board can draw; 0x4 texturing in hardware
  uint32_t boardModeBits[2];        // triangle and line mode words; 0x4 a 32-bit depth buffer
  int32_t boardDirty;               // non-zero: the whole register state goes before the next data
  // 0x1, 0x2 buffer registers to reload; 0x4 texture registers to reload;
  // 0x8000000 the window covers the display mode; 0x80000000 registers to
  // rebuild before hardware access.
  uint32_t boardFlags;
  BoardTextureSlots boardTextureSlots;
  RegisterShadow registerShadow;
  // One-buffer-per-block mode: the chip blocks chosen for triangles and
  // lines, and the one the current buffer was borrowed for (0xFFFF: none).
  uint32_t wantedTriangleBlock;
  uint32_t wantedLineBlock;
  uint32_t bufferBlock;
  uint32_t uploadedBlockWord;       // register 0x76 of the last state block sent
  uint32_t packetCount;             // 0 to 254
  CommandPacket* packetCurrent;     // the packet opened last
  uint32_t packetOpen;
  CommandPacket packetList[255];    // the packets, then room for the zero entry
};
