// The context's command buffer and its packet list: borrowing buffers from
// the display driver, opening and closing packets, reserving room for chip
// vertices, submission, and the state blocks sent from the register shadow.
#pragma once
#include <cstdint>
#include "rendering_context.h"

constexpr uint32_t kStatePacketKind = 0x01000000u;
constexpr uint32_t kDataPacketKind = 0x04000000u;
constexpr uint32_t kFirstPacketKind = 0x86000000u;
constexpr uint32_t kMaxPackets = 254;
constexpr uint32_t kLargestStateBlockWords = 95;
// No caller reserves more at once; a reservation that a fresh buffer cannot
// hold, or one made while the display driver has no buffer, gets a scratch
// area of this size that is never submitted.
constexpr uint32_t kLargestReservationWords = 2048;

int __glAcquireCommandBuffer(RenderingContext* ctx);
CommandPacket* __glBeginCommandPacket(RenderingContext* ctx, uint32_t words, uint32_t kind);
int __glCloseCommandPacket(RenderingContext* ctx);

uint32_t* __glReserveCommandSpace(RenderingContext* ctx, uint32_t words);
uint32_t* __glReserveCommandSpaceB(RenderingContext* ctx, uint32_t words);
uint32_t* __glReservePolygonCommandSpace(RenderingContext* ctx, uint32_t words);
uint32_t* __glReserveLineCommandSpace(RenderingContext* ctx, uint32_t vertexCount);
uint32_t* __glReserveLineCommandSpaceTex(RenderingContext* ctx, uint32_t vertexCount);

int __glSubmitCommandBuffer(RenderingContext* ctx);
void __glSubmitPackets(RenderingContext* ctx);
// Drops the packets not yet submitted (the drawable changed under them).
void __wglRewindCommandBuffer(RenderingContext* ctx);
// Gives the buffer back to the display driver (context destruction).
void __glReleaseCommandBuffer(RenderingContext* ctx);

CommandPacket* __glEmitStateBlock(RenderingContext* ctx);
CommandPacket* __glEmitStateBlockPolygon(RenderingContext* ctx);
CommandPacket* __glEmitStateBlockShort(RenderingContext* ctx);
int __glStateChangedSinceUpload(RenderingContext* ctx);
int __glStateChangedSinceUploadB(RenderingContext* ctx);

// The flush and finish procedures of board contexts.
void __wglFlushCommands(RenderingContext* ctx);
void __wglFinishHardware(RenderingContext* ctx);
