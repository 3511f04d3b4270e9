#pragma once
// A run-time error: the numbered failure that a program's error trap receives.
// Codes follow the classic run-time numbering the data files' other programs use;
// 70 (a file held by another station) is the one that PLANNER retries.

#include <stdexcept>
#include <string>

namespace rt {

enum ErrorCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kFileNotFound = 53,
  kInternalError = 51,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kFileInUse = 70,
  // A data file that cannot be what the programs wrote: a length that is not a
  // whole number of records, or fewer records than the other files name.
  kDamagedFile = 72,
  // The folder's file system has no record locks at all (runtime/files/lock_probe.h).
  kNoRecordLocks = 73,
  // What no file operation raises: memory that ran out, and a fault of the
  // program itself that reached its one trap as an exception of the library.
  // Both stop the program with the one-line report.
  kPathFileAccessError = 75,
  // The data set was put back or made anew by another station while this
  // program waited for a reply (runtime/program/claim_of_the_run.h).
  kDataSetReplaced = 76,
};

// The upper-case text of a code, as the error report shows it.
const char* errorText(int code);

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int code, std::string file = {});
  // With a few words on why, where the code alone would leave the user
  // guessing (a link refused: the file is there and its mode allows it).
  RuntimeError(int code, std::string file, const std::string& why);
  int code() const { return code_; }
  // The data file or program concerned; empty when there is none.
  const std::string& file() const { return file_; }

 private:
  int code_;
  std::string file_;
};

// The one place where an operating-system errno becomes a run-time error code.
// A file whose name another client of a network or cluster file system has
// renamed a new file over since it was opened (ESTALE): a device I/O error to
// everyone but the few operations that open the name again and repeat.
class StaleFileError : public RuntimeError {
 public:
  explicit StaleFileError(std::string file) : RuntimeError(kDeviceIoError, std::move(file)) {}
};

int codeForErrno(int err);

// Throws the run-time error for errno `err` concerning `file`.
[[noreturn]] void throwErrno(int err, const std::string& file);

// The run-time error for an exception of the standard library that reached
// the program's trap: out of memory (7), a system error with its errno's code,
// anything else an internal error (51).
RuntimeError runtimeErrorOf(const std::exception& e);

// The one-line report of an error that stops a program.
std::string errorReport(const RuntimeError& e);

}  // namespace rt
