// Identification of the chip through the display driver's private escapes:
// the current escape, and the legacy one for older display drivers.
#include <cstring>
#include "hardware_access.h"

namespace {
// Copied with memcpy because the records are plain byte arrays, in which a word has no guaranteed
// alignment.
uint32_t wordAt(const uint8_t* record, size_t offset) {
  uint32_t w;
  std::memcpy(&w, record + offset, sizeof w);
  return w;
}

// Only the low 16 bits count, so 0xABCD1234 is looked up as 0x1234. One further id passes only
// when the legacy query reported it.
bool supportedDevice(uint32_t id, bool legacy) {
  id &= 0xFFFF;
  for (uint32_t known : kV480DeviceIds)
    if (id == known) return true;
  return legacy && id == kLegacyOnlyDeviceId;
}

// A low byte of 0 or 0xFF is refused before anything is stored, so a refusal leaves all three
// globals as they were.
bool keepOpenArguments(uint32_t word, uint32_t recordWord) {
  uint32_t byte = recordWord & 0xFF;
  if (byte == 0 || byte == 0xFF) return false;
  driverDeviceWord = word;
  driverDeviceRecordWord = recordWord;
  driverDeviceByte = byte;
  return true;
}

void keepGeometry(const uint8_t* words) {
  BoardDisplayGeometry& g = boardDisplayGeometry;
  g.pixelsPerRow = wordAt(words, 0);
  g.geometry[0] = wordAt(words, 4);
  g.geometry[1] = wordAt(words, 8);
  g.bitsPerPixel = wordAt(words, 12);
  // Adding 1 before the shift makes 15 bits count as two bytes: 16 >> 3 is 2, and 16 bits give 17
  // >> 3, also 2. A row of 1024 such pixels then takes 2048 bytes.
  g.bytesPerPixel = (g.bitsPerPixel + 1) >> 3;
  g.bytesPerRow = g.bytesPerPixel * g.pixelsPerRow;
}

// The request carries its own length, 12 bytes, and the room for the answer; an escape result of
// zero or less counts as failure.
bool legacyQuery(uint32_t function, uint8_t* out, uint32_t bytes) {
  uint32_t in[3] = {function, 12, bytes};
  return __glDisplayEscape(kLegacyIdentificationEscape, sizeof in, in, static_cast<int>(bytes), out) > 0;
}
}  // namespace

int __glIdentifyDevice() {
  uint32_t asked = kIdentificationEscape;
  int support = __glDisplayEscape(kQueryEscapeSupport, sizeof asked, &asked, 0, nullptr);
  if ((static_cast<uint32_t>(support) & 0xFFFF) != kIdentificationEscapeAnswer) return __glIdentifyDeviceOld();
  uint32_t versionCode = kIdentificationVersionCode;
  uint32_t version = 0;
  if (__glDisplayEscape(kIdentificationEscape, sizeof versionCode, &versionCode, sizeof version, &version) <= 0)
    return 0;
  // The major number is in the high half: 0x00030008 is the lowest version accepted, 0x00030007 is
  // refused, and 0x00040000 passes whatever its minor number.
  uint32_t major = version >> 16, minor = version & 0xFFFF;
  if (major < 3 || (major == 3 && minor < 8)) return 0;
  uint32_t deviceCode[2] = {kIdentificationDeviceCode, 0};
  uint8_t record[kDeviceRecordBytes] = {};
  if (__glDisplayEscape(kIdentificationEscape, sizeof deviceCode, deviceCode, sizeof record, record) <= 0) return 0;
  if (!supportedDevice(wordAt(record, kDeviceRecordIdOffset), false)) return 0;
  if (!keepOpenArguments(wordAt(record, kDeviceRecordOpenWordOffset), wordAt(record, kDeviceRecordOpenByteOffset)))
    return 0;
  localMemorySize = wordAt(record, kDeviceRecordLocalMemoryOffset);
  keepGeometry(record + kDeviceRecordGeometryOffset);
  return 1;
}

// The open arguments are stored before geometry and memory are asked for, so a failure in those
// later queries returns 0 with the arguments already replaced.
int __glIdentifyDeviceOld() {
  uint8_t signature[8] = {};
  if (!legacyQuery(kLegacySignatureFunction, signature, sizeof signature) ||
      wordAt(signature, 4) != kLegacyDriverSignature)
    return 0;
  uint8_t device[64] = {};
  if (!legacyQuery(kLegacyDeviceFunction, device, sizeof device) ||
      !supportedDevice(wordAt(device, kLegacyDeviceIdOffset), true) ||
      !keepOpenArguments(wordAt(device, kLegacyOpenWordOffset), wordAt(device, kLegacyOpenByteOffset)))
    return 0;
  uint8_t geometry[28] = {};
  if (!legacyQuery(kLegacyGeometryFunction, geometry, sizeof geometry)) return 0;
  keepGeometry(geometry);
  uint8_t memory[40] = {};
  if (!legacyQuery(kLegacyMemoryFunction, memory, sizeof memory)) return 0;
  // Here the memory size is the sum of two words, where the current escape's record gives it in
  // one.
  localMemorySize = wordAt(memory, 0) + wordAt(memory, 4);
  return 1;
}
