// Board validation: which primitives the chip draws, the register values
// that tell it how, and the pickers that put the chip's procedures in the
// context's slots over the core ones.
#pragma once
#include <cstdint>
#include "rendering_context.h"

// Bits of boardUsable.
constexpr uint32_t kBoardTriangles = 0x1;
constexpr uint32_t kBoardLines = 0x2;
constexpr uint32_t kBoardTexturing = 0x4;
constexpr uint32_t kBoardPoints = 0x8;
constexpr uint32_t kBoardPrimitives = kBoardTriangles | kBoardLines | kBoardPoints;

// Bits shared by the triangle and line mode words of boardModeBits.
constexpr uint32_t kModeTexture = 0x01;       // triangles: texture unit 0
constexpr uint32_t kModeLineSmooth = 0x01;    // lines: GL_LINE_SMOOTH
constexpr uint32_t kModeSmooth = 0x02;
constexpr uint32_t kModeDepth32 = 0x04;
constexpr uint32_t kModeSecondBlock = 0x08;   // blending, alpha test or RasterAlpha
constexpr uint32_t kModeOffset = 0x10;
constexpr uint32_t kModeFog = 0x20;
constexpr uint32_t kModeDrawNothing = 0x40;

// The strip entries of arrayDrawProcs, by primitive mode.
constexpr int kLineStripEntry = 3;
constexpr int kTriangleStripEntry = 5;

// Bits of boardPickKey.
constexpr uint32_t kPickDepthNever = 0x2;
constexpr uint32_t kPickAlphaNever = 0x4;

// Logic operation i (operation - GL_CLEAR): i with its four bits reversed, << 16.
extern const uint32_t LogicOpCodeTable[16];
// The chip's code of a depth or alpha function; GL_NEVER and unknown
// functions have none (0).
uint32_t __glBoardFunctionCode(GLenum function);
// Blend factor codes of register 0x9F: source in bits 0-3, destination in 4-7.
uint32_t __glBoardBlendSourceCode(GLenum factor, bool visualHasAlpha);
uint32_t __glBoardBlendDestCode(GLenum factor, bool visualHasAlpha);
// 1 with the pattern's code in *code when the 32-row stipple is one the chip
// takes, else 0.
int __glBoardPackPattern(const uint8_t* stippleRows, uint32_t* code);

// Set by tests that read back what they draw on windows: contexts made
// current the first time afterwards keep the core validation.
extern uint32_t boardDrawsInSoftware;

// The slots __glInstallBoardValidation fills.
void __glValidateBoardState(RenderingContext* ctx);
uint8_t __glBoardValidateState(RenderingContext* ctx);
void __glBoardValidateTail(RenderingContext* ctx);
void __glBoardSetupTextureUnits(RenderingContext* ctx);
void __glBoardPickPointProcs(RenderingContext* ctx);
void __glBoardPickLineProcs(RenderingContext* ctx);
void __glBoardPickPrimitiveProcs(RenderingContext* ctx);
void __glBoardPickBufferProcs(RenderingContext* ctx);
void __glBoardPickArrayProcs(RenderingContext* ctx);
void __glBoardPickVertexCacheProcs(RenderingContext* ctx);
void __glBoardPickVertexProcs(RenderingContext* ctx);
void __glBoardPickDepthProcs(RenderingContext* ctx);

// Each recomputes one bit of boardUsable.
void __glBoardCheckTriangles(RenderingContext* ctx);
void __glBoardCheckLines(RenderingContext* ctx);
void __glBoardCheckPoints(RenderingContext* ctx);

// The register steps of validation: logic operation, raster mode, fog,
// dithering, alpha test, texture units and blending.
void __glBoardWriteRasterRegisters(RenderingContext* ctx);
// Registers 0xBE and 0xBF of the texture units and the second pass's 0x9F.
void __glBoardWriteTextureUnitRegisters(RenderingContext* ctx);

// The core renderers of polygon and fan batches and clipped polygons.
void __glUseCoreBatchRenderers(RenderingContext* ctx);

// Whether the primitive being validated is a triangle kind (GL_TRIANGLES and
// later, or none open).
inline bool __glBoardValidatingTriangles(const RenderingContext* ctx) { return ctx->currentPrimitive >= GL_TRIANGLES; }

// The register `reg` of shadow packet `packet`.
uint32_t& __glBoardRegister(RenderingContext* ctx, int packet, uint32_t reg);
