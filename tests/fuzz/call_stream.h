// A byte string read as a stream of GL calls: each call takes its command
// and its arguments from the bytes in turn, and once the bytes run out every
// read gives 0, so any string is a stream. The seeded replay and the
// libFuzzer target both go through this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include "host/win_types.h"
#include "loader/loader.h"

class CallStream {
 public:
  CallStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool exhausted() const { return at_ >= size_; }

  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t u16() { return uint16_t(byte() | byte() << 8); }
  uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
  template <class T, size_t N>
  T pick(const T (&values)[N]) {
    return values[(N > 256 ? u16() : byte()) % N];
  }

  // Zeroed storage that outlives the call: feedback and selection buffers
  // stay in the driver's hands until the stream's context is gone. Each
  // block is its own allocation, so the sanitizer sees a write past its end.
  template <class T>
  T* hold(size_t count) {
    if (count == 0) return nullptr;
    held_.push_back(std::make_unique<uint8_t[]>(count * sizeof(T)));
    std::memset(held_.back().get(), 0, count * sizeof(T));
    return reinterpret_cast<T*>(held_.back().get());
  }

  // The drawable the stream draws into, for the window-system steps.
  HDC dc = nullptr;
  HWND window = nullptr;
  HGLRC context = 0;
  int dibBits = 32;                 // a memory DC's bitmap layout
  // The bitmap a memory DC's step selected in last, and the one it replaced
  // (the test's own, which the stream must not delete).
  void* selectedBitmap = nullptr;
  void* originalBitmap = nullptr;
  int calls = 0;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> held_;
};
