// Records shared by the window manager, GDI and the desktop stand-ins.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "host/gdi.h"

namespace host {

// Handles are small numbers that are given out again once freed, as the
// platform does with window and GDI handles; `add` gives the handle of the
// kind asked for.
template <class T>
class HandleTable {
 public:
  template <class Handle>
  Handle add(T* object) {
    size_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
      slots_[index] = object;
    } else {
      index = slots_.size();
      slots_.push_back(object);
    }
    return reinterpret_cast<Handle>(kBase + index * kStep);
  }
  T* find(const void* handle) const {
    auto v = reinterpret_cast<uintptr_t>(handle);
    if (v < kBase || (v - kBase) % kStep) return nullptr;
    size_t index = (v - kBase) / kStep;
    return index < slots_.size() ? slots_[index] : nullptr;
  }
  void remove(const void* handle) {
    auto v = reinterpret_cast<uintptr_t>(handle);
    size_t index = (v - kBase) / kStep;
    if (index < slots_.size() && slots_[index]) {
      slots_[index] = nullptr;
      free_.push_back(index);
    }
  }
  template <class F>
  void forEach(F f) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i]) f(reinterpret_cast<void*>(kBase + i * kStep), slots_[i]);
  }
  long count() const {
    long n = 0;
    for (T* s : slots_) n += s != nullptr;
    return n;
  }

 private:
  static constexpr uintptr_t kBase = 0x10000;
  static constexpr uintptr_t kStep = 4;
  std::vector<T*> slots_;
  std::vector<size_t> free_;
};

struct Window {
  int x, y, width, height;
  WNDPROC proc;
  HDC dc;
  std::map<std::string, HANDLE> props;
  uint64_t stackOrder = 0;   // windows of higher order lie above
};

// Every GDI object: device contexts, bitmaps and brushes.
struct GdiObject {
  DWORD type;
  // device context
  HWND window = nullptr;
  HBITMAP bitmap = nullptr;
  HBRUSH brush = nullptr;
  int pixelFormat = 0;
  // bitmap
  int width = 0, height = 0, bitCount = 0;
  DWORD compression = kBiRgb;
  DWORD masks[3] = {0, 0, 0};
  bool dibSection = false;
  bool topDown = false;
  bool stock = false;
  LONG rowBytes = 0;
  unsigned char* bits = nullptr;
  HDC selectedInto = nullptr;
  DWORD color = 0;   // brush
};

struct Desktop {
  int width = 1024, height = 768, bits = 16;
  DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
};

struct WindowSystem {
  std::recursive_mutex lock;
  HandleTable<Window> windows;
  HandleTable<GdiObject> objects;
  Desktop desktop;
  HWND desktopWindow = nullptr;
  HBITMAP defaultBitmap = nullptr;
  HBRUSH stockBrushes[5] = {};
  int failDibSections = 0;
  uint64_t nextStackOrder = 1;
  DWORD windowChanges = 0;   // any window made, moved, raised or destroyed
};

WindowSystem& windowSystem();
// Both under the window-system lock.
HDC newDeviceContext(WindowSystem& ws, DWORD type, HWND window);
void freeGdiObject(WindowSystem& ws, HGDIOBJ handle);
HWND desktopWindowLocked(WindowSystem& ws);
HBITMAP defaultBitmapLocked(WindowSystem& ws);
// Usual masks of a depth when none are given.
void defaultMasks(int bits, DWORD masks[3]);
}  // namespace host
