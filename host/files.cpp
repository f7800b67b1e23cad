/*
 * Carries file calls over to POSIX descriptors, with the descriptor plus one as the handle. Create
 * yields a handle that write and close turn back into a descriptor; the caller owns it until
 * close. A test switch can make every create fail.
 */
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include "host/kernel.h"
#include "host/test_hooks.h"

namespace {
std::atomic<BOOL> failCreate{FALSE};
// File handles are the descriptor plus one, so that 0 never names a file.
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }
int fdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h) - 1); }
}  // namespace

extern "C" HANDLE HostCreateFile(const char* name, DWORD access, DWORD, HostSecurityAttributes*,
                                 DWORD disposition, DWORD, HANDLE) {
  if (failCreate.load() || !name) {
    HostSetLastError(5);
    return INVALID_HANDLE_VALUE;
  }
  int flags = (access & kGenericWrite) ? O_WRONLY : O_RDONLY;
  // Without kCreateAlways the file must already exist, and its contents are kept.
  if (disposition == kCreateAlways) flags |= O_CREAT | O_TRUNC;
  int fd = open(name, flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Only a missing file reports 2; any other failure of open reports 5.
    HostSetLastError(errno == ENOENT ? 2 : 5);
    return INVALID_HANDLE_VALUE;
  }
  return handleOf(fd);
}

extern "C" BOOL HostWriteFile(HANDLE file, const void* data, DWORD bytes, DWORD* written) {
  if (file == INVALID_HANDLE_VALUE || !file) return FALSE;
  ssize_t n = write(fdOf(file), data, bytes);
  if (written) *written = n < 0 ? 0 : static_cast<DWORD>(n);
  // A short write counts as failure, though *written still tells how much went out.
  return n == static_cast<ssize_t>(bytes);
}

extern "C" BOOL HostCloseHandle(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE || !file) return FALSE;
  return close(fdOf(file)) == 0;
}

extern "C" void HostTestFailFileCreate(BOOL fail) { failCreate.store(fail); }
