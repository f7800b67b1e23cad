// The driver-wide re-entrant lock, created and deleted by count.
#include "wgl_process.h"

HostCriticalSection driverLock;
int32_t driverLockRefs;

void __wglCreateDriverLock() {
  if (++driverLockRefs == 1) HostInitializeCriticalSection(&driverLock);
}

void __wglDeleteDriverLock() {
  if (--driverLockRefs == 0) HostDeleteCriticalSection(&driverLock);
}

void __wglEnterDriverLock() { HostEnterCriticalSection(&driverLock); }
void __wglLeaveDriverLock() { HostLeaveCriticalSection(&driverLock); }
