// Runs call streams on a drawable and a context of their own, through the
// loader, and checks what must hold after any stream: the error flags drain
// to GL_NO_ERROR through valid codes, and every block and GDI object the
// stream's context and drawable took is given back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using StreamFailure = void (*)(const std::string& what);

// The first three bytes choose the drawable: a window or a memory DC,
// single or double buffered, 16 or 32 bits, with or without depth, and its
// width and height; then up to `maxCalls` calls follow.
void runCallStream(const uint8_t* data, size_t size, int maxCalls, StreamFailure fail, bool countBlocks = true);

// The first window and memory DC of each kind in a process take blocks that
// stay with the process or the thread (the board's and DirectDraw's process
// records, the formats of a bitmap layout): a short stream on every kind of
// drawable, before the streams whose blocks are counted.
void warmUpCallStreams(StreamFailure fail);

// The bytes of a seeded stream of about `calls` calls, on a window or a
// memory DC.
std::vector<uint8_t> seededStream(uint64_t seed, int calls, bool window);
