#include "runtime/files/system_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace rt {

namespace {
int openFile(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

const SystemCalls kReal{openFile, ::pwrite, ::ftruncate, ::fchmod, ::fsync,
                        ::close,  ::rename, ::link,      ::unlink};
}  // namespace

SystemCalls& systemCalls() {
  static SystemCalls calls = kReal;
  return calls;
}

const SystemCalls& realSystemCalls() {
  return kReal;
}

}  // namespace rt
