// The pixel formats of the board's texture surfaces and the converters that
// fill them, by the storage type of the core texels.
#include "texture_manager.h"
#include "gl/texture/texel_formats.h"

namespace {
constexpr DWORD kPaletteIndexed8 = 0x20;

constexpr BoardFormatDescriptor row(BoardTexelConverter converter, DWORD flags, DWORD bits, DWORD red, DWORD green,
                                    DWORD blue, DWORD alpha) {
  return {converter, {sizeof(DDPixelFormat), flags, 0, bits, red, green, blue, alpha}, 0};
}

constexpr BoardFormatDescriptor kL8 = row(__glConvertToShadowL32, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0);
// Luminance-alpha texels are copied as the core keeps them, two bytes each,
// and the chip is told the 16-bit class: the surface is a 16-bit one, so that
// its rows are the converter's rows (luminance in the low byte, alpha above).
constexpr BoardFormatDescriptor kL8A8 = row(__glCopyToShadow16, DDPF_RGB, 16, 0xFF, 0xFF, 0xFF, 0xFF00);
constexpr BoardFormatDescriptor kRgb565 = row(__glCopyToShadow16, DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0);
constexpr BoardFormatDescriptor kArgb4444 = row(__glCopyToShadow16, DDPF_RGB, 16, 0xF00, 0xF0, 0xF, 0xF000);
constexpr BoardFormatDescriptor kArgb1555 = row(__glCopyToShadow16, DDPF_RGB, 16, 0x7C00, 0x3E0, 0x1F, 0x8000);
constexpr BoardFormatDescriptor kA8 =
    row(__glConvertToShadowA32, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
constexpr BoardFormatDescriptor kI8 = row(__glConvertToShadowI32, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0);
constexpr BoardFormatDescriptor kCi8 = row(__glCopyToShadow8, DDPF_RGB | kPaletteIndexed8, 8, 0, 0, 0, 0);
constexpr BoardFormatDescriptor kBgra8888 =
    row(__glCopyToShadow32, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
constexpr BoardFormatDescriptor kL565 = row(__glCopyToShadow16, DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0);
constexpr BoardFormatDescriptor kI4444 = row(__glConvertToShadowI4444, DDPF_RGB, 16, 0xF00, 0xF0, 0xF, 0xF000);

// By storage type 0-19; null where the board has no format.
constexpr const BoardFormatDescriptor* BoardShadowFormatTable[20] = {
    &kL8,      &kL8A8,   nullptr, nullptr, nullptr, &kRgb565, nullptr,    nullptr, &kArgb4444, nullptr,
    &kArgb1555, &kA8,    &kI8,    &kCi8,   nullptr, &kBgra8888, &kL565,   nullptr, nullptr,    &kI4444,
};
static_assert(StorageBgra8888 == 15 && StorageL565 == 16 && StorageI565 == 19);
}  // namespace

const BoardFormatDescriptor* __glGetBoardFormatDescriptor(uint32_t storageType) {
  return storageType < 20 ? BoardShadowFormatTable[storageType] : nullptr;
}
