// A new DATA3 is on the disk before it takes the old one's name, so a machine
// that stops between the two (a power cut; a killed process needs no flush)
// finds the old content or the whole new one. The test stands between the file
// layer and the C library: this binary defines fsync, rename and link, notes
// each call while a journal is open, and passes it on to the library's own.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/day_totals.h"
#include "support/test_support.h"

namespace {

std::vector<std::string>* openJournal = nullptr;

template <class Function>
Function libraryCall(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::string nameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string nameOfOpenFile(int fd) {
  std::error_code ignored;
  return nameOf(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored));
}

void note(const std::string& call) {
  if (openJournal != nullptr) openJournal->push_back(call);
}

// The calls a replacement made, from the start of the scope.
class CallJournal {
 public:
  CallJournal() { openJournal = &calls_; }
  ~CallJournal() { openJournal = nullptr; }
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

}  // namespace

extern "C" int fsync(int fd) {
  static const auto next = libraryCall<int (*)(int)>("fsync");
  note("fsync " + nameOfOpenFile(fd));
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto next = libraryCall<int (*)(const char*, const char*)>("rename");
  note("put " + nameOf(from) + " as " + nameOf(to));
  return next(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
  static const auto next = libraryCall<int (*)(const char*, const char*)>("link");
  note("put " + nameOf(from) + " as " + nameOf(to));
  return next(from, to);
}

namespace {

using testing_support::TempDir;
using testing_support::writeText;

// Finds the call that put a file in place of DATA3 and the flush of that file
// before it.
::testing::AssertionResult flushedBeforePutInPlace(const std::vector<std::string>& calls) {
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    if (!call.starts_with("put ") || !call.ends_with(" as DATA3")) continue;
    const std::string temp = call.substr(4, call.size() - 4 - 9);
    for (size_t j = 0; j < i; ++j)
      if (calls[j] == "fsync " + temp) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << temp << " was put in place unflushed";
  }
  return ::testing::AssertionFailure() << "nothing was put in place of DATA3";
}

TEST(FileReplacementOrder, TheNewDayTotalsAreFlushedBeforeTheyTakeTheName) {
  for (const bool existing : {true, false}) {
    TempDir dir;
    const std::string path = (dir / "DATA3").string();
    if (existing) writeText(path, " 0  1  0 \r\n");
    df::DayTotals totals;
    totals.setDayTotal(1, 5);
    CallJournal journal;
    totals.save(path);
    EXPECT_TRUE(flushedBeforePutInPlace(journal.calls())) << (existing ? "replaced" : "new");
  }
}

}  // namespace
