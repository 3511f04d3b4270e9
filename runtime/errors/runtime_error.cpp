/*
 * Turns failures of the operating system and the standard library into numbered run-time errors
 * and builds the text that reports them. An errno gets the same code whether it arrives by
 * throwErrno or inside a system_error. The message is composed once, when the error is
 * constructed, and errorReport only puts a mark in front of it.
 */
#include "runtime/errors/runtime_error.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace rt {

// The two tables below keep one case a line, as tables read best.
// clang-format off
const char* errorText(int code) {
  switch (code) {
    case kIllegalFunctionCall:
      return "ILLEGAL FUNCTION CALL";
    case kOverflow:
      return "OVERFLOW";
    case kSubscriptOutOfRange:
      return "SUBSCRIPT OUT OF RANGE";
    case kTypeMismatch:
      return "TYPE MISMATCH";
    case kFileNotFound:
      return "FILE NOT FOUND";
    case kOutOfMemory:
      return "OUT OF MEMORY";
    case kInternalError:
      return "INTERNAL ERROR";
    case kDeviceIoError:
      return "DEVICE I/O ERROR";
    case kFileAlreadyExists:
      return "FILE ALREADY EXISTS";
    case kDiskFull:
      return "DISK FULL";
    case kInputPastEnd:
      return "INPUT PAST END";
    case kBadRecordNumber:
      return "BAD RECORD NUMBER";
    case kBadFileName:
      return "BAD FILE NAME";
    case kTooManyFiles:
      return "TOO MANY FILES";
    case kFileInUse:
      return "FILE IN USE";
    case kDamagedFile:
      return "DAMAGED FILE";
    case kNoRecordLocks:
      return "NO RECORD LOCKS ON THIS FILE SYSTEM";
    case kPathFileAccessError:
      return "PATH/FILE ACCESS ERROR";
    case kDataSetReplaced:
      return "DATA SET REPLACED MEANWHILE";
    default:
      return "UNPRINTABLE ERROR";
  }
}
// clang-format on

static std::string describe(int code, const std::string& file) {
  // Code 53 with file WEEK.TXT gives FILE NOT FOUND (ERROR 53) IN WEEK.TXT.
  std::string text = std::string(errorText(code)) + " (ERROR " + std::to_string(code) + ")";
  if (!file.empty()) text += " IN " + file;
  return text;
}

// The base class is initialized before the members, so describe reads file before it is moved
// from.
RuntimeError::RuntimeError(int code, std::string file)
    : std::runtime_error(describe(code, file)), code_(code), file_(std::move(file)) {}

RuntimeError::RuntimeError(int code, std::string file, const std::string& why)
    : std::runtime_error(describe(code, file) + ", " + why), code_(code), file_(std::move(file)) {}

// clang-format off
int codeForErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    // A lock that another process holds can come as EAGAIN; appendToFile lets code 70 through to
    // the trap to be waited out.
    case EAGAIN:
    case EDEADLK:
      return kFileInUse;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    // appendToFile counts on EFBIG giving this code, which it turns into a full disk.
    case EFBIG:
    case EINVAL:
      return kBadRecordNumber;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ELOOP:
      return kPathFileAccessError;
    case ENAMETOOLONG:
      return kBadFileName;
    case EEXIST:
      return kFileAlreadyExists;
    case ENOLCK:
      return kNoRecordLocks;
    default:
      return kDeviceIoError;
  }
}
// clang-format on

void throwErrno(int err, const std::string& file) {
  // codeForErrno would give the same code 57, but replaceFile catches the StaleFileError type to
  // open the name again.
  if (err == ESTALE) throw StaleFileError(file);
  throw RuntimeError(codeForErrno(err), file);
}

RuntimeError runtimeErrorOf(const std::exception& e) {
  // The copy keeps code, file and text, but a StaleFileError becomes a plain RuntimeError here.
  if (const auto* runtime = dynamic_cast<const RuntimeError*>(&e)) return *runtime;
  if (dynamic_cast<const std::bad_alloc*>(&e)) return RuntimeError(kOutOfMemory);
  // A file-system error of the library is a system_error with the errno;
  // std::filesystem itself stays out of the programs (it would double the
  // memory a program starts with).
  if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
    const std::error_code& code = system->code();
    // Values of other categories are not errnos: a stream failure's 1 would read as EPERM and give
    // 75, so EIO stands in and gives 57.
    const bool isErrno =
        code.category() == std::system_category() || code.category() == std::generic_category();
    return RuntimeError(codeForErrno(isErrno ? code.value() : EIO));
  }
  return RuntimeError(kInternalError);
}

std::string errorReport(const RuntimeError& e) {
  return std::string("?") + e.what();
}

}  // namespace rt
