// A new DATA3 is on the disk before it takes the old one's name, so a machine
// that stops between the two (a power cut; a killed process needs no flush)
// finds the old content or the whole new one. The test puts calls into the
// file layer's table of system calls that note each flush and each rename or
// link while a journal is open, and make the real call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/day_totals.h"
#include "runtime/files/system_calls.h"
#include "support/test_support.h"

namespace {

std::vector<std::string>* openJournal = nullptr;

std::string nameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string nameOfOpenFile(int fd) {
  std::error_code ignored;
  return nameOf(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored));
}

int notedFsync(int fd) {
  openJournal->push_back("fsync " + nameOfOpenFile(fd));
  return rt::realSystemCalls().fsync(fd);
}

int notedRename(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  openJournal->push_back("put " + nameOf(from) + " as " + nameOf(to));
  return rt::realSystemCalls().renameat2(fromFolder, from, toFolder, to, flags);
}

int notedLink(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  openJournal->push_back("put " + nameOf(from) + " as " + nameOf(to));
  return rt::realSystemCalls().linkat(fromFolder, from, toFolder, to, flags);
}

// The calls a replacement made, from the start of the scope.
class CallJournal {
 public:
  CallJournal() {
    openJournal = &calls_;
    rt::SystemCalls& calls = rt::systemCalls();
    calls.fsync = notedFsync;
    calls.renameat2 = notedRename;
    calls.linkat = notedLink;
  }
  ~CallJournal() {
    rt::systemCalls() = rt::realSystemCalls();
    openJournal = nullptr;
  }
  CallJournal(const CallJournal&) = delete;
  CallJournal& operator=(const CallJournal&) = delete;
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

}  // namespace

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
