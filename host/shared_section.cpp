/*
 * Backs each named section with a file that starts with a table of attached process ids, followed
 * by the data. Mapping drops the ids of ended processes, zeroes the data if nobody is left, and
 * claims a slot; unmapping gives one slot back. The file lock guards the contents between
 * processes, while viewLock guards this process's list of views. Callers know a view only by its
 * data pointer.
 */
#include "host/shared_section.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kMaxAttachers = 64;

// The section file begins with the processes that have it mapped.
struct SectionHeader {
  int32_t attachers[kMaxAttachers];
};
// Rounded up to a multiple of 64: 64 slots of 4 bytes make 256, so the data starts at byte 256.
constexpr size_t kHeaderBytes = (sizeof(SectionHeader) + 63) / 64 * 64;

struct View {
  void* data;
  void* base;
  size_t mappedBytes;
  int fd;
  std::string path;
};
std::mutex viewLock;
std::vector<View>& views() {
  static std::vector<View> v;
  return v;
}

std::string sectionPath(const char* name) {
  const char* dir = std::getenv("KORVEL_SHARED_SECTION_DIR");
  std::string path = dir && *dir ? dir : "/dev/shm";
  path += "/korvel-section-";
  // Slashes and spaces become underscores so that the name stays a single file: "a/b c" ends in
  // "a_b_c".
  for (const char* c = name; *c; ++c) path += (*c == '/' || *c == ' ') ? '_' : *c;
  return path;
}

// Signal 0 only asks whether the process exists, and EPERM means it does but belongs to another
// user. The test for a positive id skips empty slots, as kill with 0 would address the process
// group.
bool alive(int32_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// The views this process holds of the section at `path`: each put this
// process's id into one attacher slot. Further slots holding its id were
// left by an ended process whose id the system has since handed to this one.
int ownViewsOf(const std::string& path) {
  std::lock_guard<std::mutex> g(viewLock);
  int n = 0;
  for (auto& v : views()) n += v.path == path;
  return n;
}

View* findView(void* data) {
  for (auto& v : views())
    if (v.data == data) return &v;
  return nullptr;
}
}  // namespace

extern "C" void* HostMapSharedSection(const char* name, size_t bytes) {
  if (!name) return nullptr;
  std::string path = sectionPath(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // Held until the slot is claimed, so that two processes starting together cannot both find the
  // section empty and zero it.
  flock(fd, LOCK_EX);
  size_t total = kHeaderBytes + bytes;
  struct stat st{};
  // The file only grows here, and the added bytes read as zero.
  if (fstat(fd, &st) != 0 || (static_cast<size_t>(st.st_size) < total && ftruncate(fd, static_cast<off_t>(total)) != 0)) {
    flock(fd, LOCK_UN);
    close(fd);
    return nullptr;
  }
  void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) {
    flock(fd, LOCK_UN);
    close(fd);
    return nullptr;
  }
  auto* header = static_cast<SectionHeader*>(base);
  void* data = static_cast<char*>(base) + kHeaderBytes;
  bool anyAlive = false;
  int freeSlot = -1;
  const int32_t self = static_cast<int32_t>(getpid());
  int ownViews = ownViewsOf(path);
  for (int i = 0; i < kMaxAttachers; ++i) {
    const int32_t pid = header->attachers[i];
    // With one view held and two slots carrying this id, the first slot uses up the count and
    // stays; the second is stale and gets cleared.
    if (pid == self ? ownViews-- > 0 : alive(pid)) {
      anyAlive = true;
    } else {
      header->attachers[i] = 0;
      if (freeSlot < 0) freeSlot = i;
    }
  }
  // The file outlives its processes, so old contents must be wiped for the first one to attach.
  if (!anyAlive) std::memset(data, 0, bytes);
  if (freeSlot >= 0) header->attachers[freeSlot] = self;
  flock(fd, LOCK_UN);
  std::lock_guard<std::mutex> g(viewLock);
  views().push_back(View{data, base, total, fd, path});
  return data;
}

extern "C" void HostUnmapSharedSection(void* data) {
  View view{};
  {
    std::lock_guard<std::mutex> g(viewLock);
    View* v = findView(data);
    if (!v) return;
    // Copied because the entry leaves the list before the slower file work, which runs without
    // viewLock.
    view = *v;
    views().erase(views().begin() + (v - views().data()));
  }
  flock(view.fd, LOCK_EX);
  auto* header = static_cast<SectionHeader*>(view.base);
  int32_t self = static_cast<int32_t>(getpid());
  for (int i = 0; i < kMaxAttachers; ++i) {
    if (header->attachers[i] == self) {
      header->attachers[i] = 0;
      // One slot per view: other views of the same section in this process keep theirs.
      break;
    }
  }
  flock(view.fd, LOCK_UN);
  munmap(view.base, view.mappedBytes);
  close(view.fd);
}

extern "C" void HostLockSharedSection(void* data) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> g(viewLock);
    if (View* v = findView(data)) fd = v->fd;
  }
  // The wait happens outside viewLock; otherwise a waiting thread would block the lookup that the
  // unlocking thread needs.
  if (fd >= 0) flock(fd, LOCK_EX);
}

extern "C" void HostUnlockSharedSection(void* data) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> g(viewLock);
    if (View* v = findView(data)) fd = v->fd;
  }
  if (fd >= 0) flock(fd, LOCK_UN);
}
