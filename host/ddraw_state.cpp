// The DirectDraw stand-in's shared state, its failure injection and records,
// and the small window model that clip lists come from until a window
// manager is connected.
#include <algorithm>
#include <atomic>
#include "ddraw_internal.h"

namespace {
struct ModelWindow {
  HWND handle;
  RECT client;
};
// The last window in the stack is the topmost. Handles start at 0x1000 and rise by 0x10, so none
// is null and a destroyed window's handle is not given out again.
struct WindowModel {
  std::vector<ModelWindow> stack;   // bottom first
  DWORD changes = 0;
  uintptr_t nextHandle = 0x1000;
};
WindowModel& model() {
  // Allocated once and not deleted, so the model stays usable while other static objects are
  // destroyed at exit.
  static auto* m = new WindowModel;
  return *m;
}

BOOL modelClientRect(HWND window, RECT* rect) {
  for (auto& w : model().stack)
    if (w.handle == window) {
      *rect = w.client;
      return TRUE;
    }
  return FALSE;
}

// Returns the full number of windows above this one even past capacity, so a call with null and 0
// asks for the size. With A, B, C from the bottom, window A gets C and then B, and the result is
// 2.
int modelCoveringRects(HWND window, RECT* rects, int capacity) {
  auto& stack = model().stack;
  auto it = std::find_if(stack.begin(), stack.end(), [&](const ModelWindow& w) { return w.handle == window; });
  if (it == stack.end()) return 0;
  int n = 0;
  // A reverse iterator's base lies one past its element, so the loop stops when it reaches the
  // window itself.
  for (auto above = stack.rbegin(); above.base() != it + 1; ++above) {
    if (n < capacity) rects[n] = above->client;
    ++n;
  }
  return n;
}

DWORD modelChangeCount() { return model().changes; }

const DDrawWindowSource builtInSource = {modelClientRect, modelCoveringRects, modelChangeCount};
// The window manager's windows, when one is connected; the model's windows
// are known besides them.
std::atomic<const DDrawWindowSource*> windowSource{nullptr};

// The source that knows the window, with its client rectangle.
const DDrawWindowSource* sourceOf(HWND window, RECT* client) {
  // A connected source is asked first and wins if both know the handle.
  const DDrawWindowSource* connected = windowSource.load();
  if (connected && connected->clientScreenRect(window, client)) return connected;
  if (builtInSource.clientScreenRect(window, client)) return &builtInSource;
  return nullptr;
}

// Cuts `cover` out of `r`, appending the pieces left, in bands from the top.
void subtract(const RECT& r, const RECT& cover, std::vector<RECT>& out) {
  // Cutting (20, 30, 60, 70) out of (0, 0, 100, 100) leaves a top band down to 30, a left piece up
  // to 20 and a right piece from 60, both between 30 and 70, and a bottom band from 70. The pieces
  // do not overlap, and a full cover leaves none.
  RECT cut;
  if (!ddrawIntersect(r, cover, &cut)) {
    out.push_back(r);
    return;
  }
  if (r.top < cut.top) out.push_back(RECT{r.left, r.top, r.right, cut.top});
  if (r.left < cut.left) out.push_back(RECT{r.left, cut.top, cut.left, cut.bottom});
  if (cut.right < r.right) out.push_back(RECT{cut.right, cut.top, r.right, cut.bottom});
  if (cut.bottom < r.bottom) out.push_back(RECT{r.left, cut.bottom, r.right, r.bottom});
}
}  // namespace

DDrawSystem& ddrawSystem() {
  static auto* s = new DDrawSystem;
  return *s;
}

// This is the board memory's own lock, so surfaces and the arenas they draw on change under one
// mutex. Nested calls rely on its being recursive.
std::recursive_mutex& ddrawLock() { return hostBoardMemory().lock; }

bool ddrawIntersect(const RECT& a, const RECT& b, RECT* out) {
  // Built in a local first, so out may be one of the inputs, as in ddrawVisibleRects. On false,
  // out is left as it was.
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Right and bottom are exclusive: rectangles that only share an edge do not intersect.
  if (r.left >= r.right || r.top >= r.bottom) return false;
  if (out) *out = r;
  return true;
}

// Takes the first armed fault for this call whose filter bits are all present in caps; a filter of
// 0 matches whatever is passed. Expects the lock to be held.
HRESULT ddrawFault(DDrawCall call, DWORD caps) {
  auto& faults = ddrawSystem().faults;
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->call != call || (caps & it->capsFilter) != it->capsFilter) continue;
    // Copied first, since erasing the fault invalidates the iterator.
    HRESULT r = it->result;
    // A count of 2 fails two calls and is then removed. Counts of 0 and below are not lowered, so
    // such a fault stays until cleared.
    if (it->count > 0 && --it->count == 0) faults.erase(it);
    return r;
  }
  return DD_OK;
}

// Starts from the client area cut to the screen and the limit, then takes away each covering
// window in turn. Empty for a null or unknown window, for one off the screen and for one fully
// covered.
std::vector<RECT> ddrawVisibleRects(HWND window, const RECT* limit) {
  std::vector<RECT> region;
  RECT client;
  const DDrawWindowSource* source = window ? sourceOf(window, &client) : nullptr;
  if (!source) return region;
  const HostDisplayMode& mode = hostBoardMemory().mode;
  RECT screen{0, 0, static_cast<LONG>(mode.width), static_cast<LONG>(mode.height)};
  RECT visible;
  if (!ddrawIntersect(client, screen, &visible)) return region;
  if (limit && !ddrawIntersect(visible, *limit, &visible)) return region;
  region.push_back(visible);
  // The first call only counts; the second fills a buffer of that size.
  int count = source->coveringRects(window, nullptr, 0);
  std::vector<RECT> covers(static_cast<size_t>(count));
  if (count > 0) source->coveringRects(window, covers.data(), count);
  for (const RECT& cover : covers) {
    std::vector<RECT> next;
    // Each cover is cut from the pieces the earlier ones left, so overlapping covers are not
    // subtracted twice.
    for (const RECT& r : region) subtract(r, cover, next);
    region.swap(next);
  }
  // Successive cuts can leave pieces out of order, so the list is put back into top-to-bottom,
  // left-to-right order.
  std::sort(region.begin(), region.end(),
            [](const RECT& a, const RECT& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  return region;
}

DWORD ddrawWindowChangeCount() {
  const DDrawWindowSource* connected = windowSource.load();
  // Adding both counts lets a change in either source alter the sum that clippers compare.
  return builtInSource.changeCount() + (connected ? connected->changeCount() : 0);
}

// Only the pointer is kept, so the source must live until it is replaced; null disconnects it.
extern "C" void HostDDrawSetWindowSource(const DDrawWindowSource* source) { windowSource.store(source); }

void HostDDrawTestFail(DDrawCall call, HRESULT result, int count, DWORD capsFilter) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  // Appended at the end, so with several faults for one call the one armed earliest answers first.
  ddrawSystem().faults.push_back(DDrawFault{call, result, count, capsFilter});
}

void HostDDrawTestClearFailures() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  ddrawSystem().faults.clear();
}

HWND HostDDrawTestCreateWindow(const RECT& client) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& m = model();
  HWND handle = reinterpret_cast<HWND>(m.nextHandle);
  m.nextHandle += 0x10;
  m.stack.push_back(ModelWindow{handle, client});
  ++m.changes;
  return handle;
}

void HostDDrawTestMoveWindow(HWND window, const RECT& client) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  for (auto& w : model().stack)
    if (w.handle == window) w.client = client;
  // Counted even when the handle is unknown, whereas HostDDrawTestRaiseWindow leaves the count
  // alone then.
  ++model().changes;
}

void HostDDrawTestRaiseWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& stack = model().stack;
  auto it = std::find_if(stack.begin(), stack.end(), [&](const ModelWindow& w) { return w.handle == window; });
  if (it == stack.end()) return;
  // Copied before the erase, which invalidates the iterator.
  ModelWindow w = *it;
  stack.erase(it);
  stack.push_back(w);
  ++model().changes;
}

void HostDDrawTestDestroyWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& stack = model().stack;
  stack.erase(std::remove_if(stack.begin(), stack.end(), [&](const ModelWindow& w) { return w.handle == window; }),
              stack.end());
  ++model().changes;
}

std::vector<DDrawBltRecord> HostDDrawTestBlits() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  // Returns a copy taken under the lock, so later calls do not alter it.
  return ddrawSystem().blits;
}

std::vector<DDrawFlipRecord> HostDDrawTestFlips() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  return ddrawSystem().flips;
}

void HostDDrawTestClearRecords() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  ddrawSystem().blits.clear();
  ddrawSystem().flips.clear();
  ddrawSystem().textureEvents.clear();
}

void HostDDrawTestSetTextureMemory(size_t bytes) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  ddrawSystem().textureBudget = bytes;
}

std::vector<DDrawTextureEvent> HostDDrawTestTextureEvents() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  return ddrawSystem().textureEvents;
}

void HostDDrawTestSetVideoMemory(size_t localBytes, size_t nonLocalBytes) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& m = hostBoardMemory();
  // Only the capacities are stored here; the arenas themselves are not touched.
  m.localCapacity = localBytes;
  m.nonLocalCapacity = nonLocalBytes;
}

uintptr_t HostDDrawTestLocalMemoryBase() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  // The arenas may not exist yet, and the base is meaningful only once they do.
  hostBoardMemory().ensureArenas();
  return hostBoardMemory().local.base();
}

// Restores the default mode, capacities and window model and empties the faults and records. Live
// objects, surfaces and clippers, the cooperative state and a connected window source stay as they
// are.
void HostDDrawTestReset() {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  auto& s = ddrawSystem();
  s.faults.clear();
  s.blits.clear();
  s.flips.clear();
  s.textureEvents.clear();
  s.textureBudget = 0;
  auto& m = hostBoardMemory();
  // The pitch is 1024 pixels of 2 bytes, 2048. The epoch goes up by one instead of restarting, so
  // the reset shows as a mode change.
  m.mode = HostDisplayMode{1024, 768, 16, 2048, 0xF800, 0x07E0, 0x001F, 60, m.mode.epoch + 1};
  m.localCapacity = 16u << 20;
  m.nonLocalCapacity = 8u << 20;
  model().stack.clear();
  // The count also keeps rising, so a clipper's remembered value from before the reset does not
  // match by chance.
  ++model().changes;
}
