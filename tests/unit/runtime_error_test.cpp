// The one place where an errno becomes a run-time error code.
#include "runtime/errors/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(RuntimeError, EveryErrnoMapsToItsCode) {
  const struct {
    int err;
    int code;
  } cases[] = {
      {ENOENT, 53},       {ENOTDIR, 53}, {EAGAIN, 70},  {EDEADLK, 70}, {EACCES, 75}, {EPERM, 75},
      {EROFS, 75},        {EISDIR, 75},  {ETXTBSY, 75}, {ENOSPC, 61},  {EDQUOT, 61}, {EFBIG, 63},
      {EINVAL, 63},       {EMFILE, 67},  {ENFILE, 67},  {EEXIST, 58},  {EIO, 57},    {ELOOP, 75},
      {ENAMETOOLONG, 64}, {ENOLCK, 73},  {0, 57},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::codeForErrno(c.err), c.code) << c.err;
}

}  // namespace
