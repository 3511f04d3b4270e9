// The one place where an errno becomes a run-time error code.
#include "runtime/errors/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <vector>

#include "runtime/errors/error_trap.h"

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

// What the standard library throws reaches the trap as a run-time error with
// a code, never as an abort.
TEST(RuntimeError, AnExceptionOfTheLibraryBecomesTheErrorItStandsFor) {
  const rt::RuntimeError memory = rt::runtimeErrorOf(std::bad_alloc());
  EXPECT_EQ(memory.code(), rt::kOutOfMemory);
  EXPECT_EQ(rt::errorReport(memory), "?OUT OF MEMORY (ERROR 7)");
  const rt::RuntimeError folder = rt::runtimeErrorOf(std::filesystem::filesystem_error(
      "reading", "BACKUP-1", std::make_error_code(std::errc::io_error)));
  EXPECT_EQ(rt::errorReport(folder), "?DEVICE I/O ERROR (ERROR 57)");
  EXPECT_EQ(rt::runtimeErrorOf(std::out_of_range("at")).code(), rt::kInternalError);
  EXPECT_EQ(rt::runtimeErrorOf(rt::RuntimeError(rt::kDiskFull, "DATA3")).file(), "DATA3");
}

// The trap hears of a library exception as of any error, and stops on it.
TEST(RuntimeError, TheTrapTurnsALibraryExceptionIntoAnError) {
  std::vector<int> heard;
  rt::installErrorTrap([&](const rt::RuntimeError& e) {
    heard.push_back(e.code());
    return rt::TrapAnswer::Stop;
  });
  int code = 0;
  try {
    rt::trapped([] { throw std::bad_alloc(); });
  } catch (const rt::RuntimeError& e) {
    code = e.code();
  }
  rt::disableErrorTrap();
  EXPECT_EQ(code, rt::kOutOfMemory);
  EXPECT_EQ(heard, std::vector<int>{rt::kOutOfMemory});
}

}  // namespace
