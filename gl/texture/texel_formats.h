// Storage formats of texture levels and the level operations.
#pragma once
#include "gl/pixels/pixel_op.h"
#include "rendering_context.h"

enum TexelStorage : uint32_t {
  StorageL8 = 0, StorageL8A8 = 1, StorageRgb888 = 2, StorageRgb332 = 3, StorageRgb555 = 4, StorageRgb565 = 5,
  StorageRgba8888 = 6, StorageRgba4444 = 7, StorageArgb4444 = 8, StorageRgba5551 = 9, StorageArgb1555 = 10,
  StorageA8 = 11, StorageI8 = 12, StorageCi8 = 13, StorageCi16 = 14, StorageBgra8888 = 15, StorageL565 = 16,
  StorageI565 = 19,
};

// Rows by storage code 0-14.
extern const TexelFormatDescriptor TexelFormatTable[15];
// The board's layouts: L565, luminance-alpha 4444, BGRA8888, I565, alpha 4444.
extern const TexelFormatDescriptor BoardTexelFormatTable[5];

// The storage row a level of the internal format gets, and its base format;
// null for a format the board does not know.
const TexelFormatDescriptor* __glChooseTextureFormat(GLenum internalFormat, GLenum* baseFormat);
// The chip's texel class of a storage code, -1 when the chip cannot sample it.
int32_t __glTexelTypeToBoardClass(uint32_t storageType);

inline uint32_t __glBytesPerTexel(const TexelFormatDescriptor* d) { return (d->bitsPerTexel + 7) / 8; }

uint8_t* __glAllocTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                           GLint width, GLint height, GLint depth, GLint border);
uint8_t* __glSetProxyTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                              GLint width, GLint height, GLint depth, GLint border);
void __glFreeTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level);

uint8_t* __glBoardAllocTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                                GLint width, GLint height, GLint depth, GLint border, GLint dimension);
uint8_t* __glBoardSetProxyTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                                   GLint width, GLint height, GLint depth, GLint border, GLint dimension);
void __glBoardFreeTexLevel(RenderingContext* ctx, TextureObject* texture, GLint level);

void __glReleaseTextureManagerRef(RenderingContext* ctx);
void __glShareTextureManager(RenderingContext* ctx, RenderingContext* other);
