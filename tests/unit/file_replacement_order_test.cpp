// A new DATA3 is on the disk before it takes the old one's name, so a machine
// that stops between the two (a power cut; a killed process needs no flush)
// finds the old content or the whole new one. The test puts calls into the
// file layer's table of system calls that note each flush and each rename or
// link while a journal is open, and make the real call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/day_totals.h"
#include "programs/setup/data_set_copies.h"
#include "runtime/changes/set_replacement.h"
#include "runtime/changes/step_record.h"
#include "runtime/changes/work_folder.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/system_calls.h"
#include "runtime/terminal/console.h"
#include "support/test_support.h"
#include "support/two_data_sets.h"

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

using testing_support::readText;
using testing_support::ScopedCwd;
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

// A put-back's step: each new file is on the disk, then the folder holding
// their names, before the journal names them; the journal's name is on the
// disk before the first rename; the renames are on the disk before the
// journal goes, and its going before the step is done.
TEST(FileReplacementOrder, APutBacksFilesThenItsJournalAreOnTheDiskBeforeTheyAreActedOn) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  writeText("DATA4", "old 4");
  writeText("JOBS2", "old 2");
  writeText("DATA3", "old 3");
  const std::string folder = "fsync " + dir.path().filename().string();
  std::vector<std::string> calls;
  {
    CallJournal journal;
    rt::SetReplacement step;
    step.write("DATA4", "new 4", nullptr);
    step.write("JOBS2", "new 2", nullptr);
    step.remove("DATA3");
    step.takeStep();
    calls = journal.calls();
  }
  const std::vector<std::string> expected = {"fsync .DATA4.PUTBACK",
                                             "fsync .JOBS2.PUTBACK",
                                             "fsync .PUTBACK.JOURNAL.NEW",
                                             folder,
                                             "put .PUTBACK.JOURNAL.NEW as PUTBACK.JOURNAL",
                                             folder,
                                             "put .DATA4.PUTBACK as DATA4",
                                             "put .JOBS2.PUTBACK as JOBS2",
                                             folder,
                                             folder};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(readText("DATA4"), "new 4");
  EXPECT_FALSE(std::filesystem::exists("DATA3"));
  EXPECT_FALSE(rt::replacementInterrupted());
}

// A journal that is not whole, as the programs write it, is no step to
// finish: the start reports it and renames nothing.
std::string stepRecordReports;
void catchStepRecordReport(const std::string& lines) {
  stepRecordReports += lines;
}

// A journal that is not what a put-back writes (cut short, garbage, naming a
// file outside the data set or by another name than its own) is reported once
// and left as it is, with the folder untouched, and programs go on.
TEST(FileReplacementOrder, AJournalThatIsNotAPutBacksIsReportedAndLeftAsItIs) {
  const char* const journals[] = {
      "",
      "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK DATA4\n",  // cut before its end
      "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK DATA4\nEN",
      "RENAME .DATA4.PUTBACK DATA4\nEND\n",  // no heading
      "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK ../DATA4\nEND\n",
      "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK\nEND\n",
      "JOBSHARE PUT-BACK\nMOVE .DATA4.PUTBACK DATA4\nEND\n",
      "JOBSHARE PUT-BACK\nRENAME evilcfg PLANNER.CFG\nEND\n",
      "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK DATA4\nREMOVE private.txt\nEND\n",
      "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK DATA4\nREMOVE DATA4\nEND\n",
      "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK DATA4\nEND\nREMOVE HISTORY.CSV\n",
      "\x7f\x45LF\x01\x02garbage\n",
  };
  for (const char* text : journals) {
    SCOPED_TRACE(text);
    TempDir dir;
    ScopedCwd cwd(dir.path());
    writeText("DATA4", "old 4");
    writeText(".DATA4.PUTBACK", "new 4");
    writeText("evilcfg", "security = x");
    writeText("private.txt", "mine");
    writeText("HISTORY.CSV", "history");
    writeText(rt::kReplacementJournal, text);
    stepRecordReports.clear();
    rt::setStepRecordReporter(catchStepRecordReport);
    EXPECT_FALSE(rt::replacementInterrupted());
    EXPECT_NO_THROW(rt::finishInterruptedReplacement());
    rt::setStepRecordReporter(nullptr);
    EXPECT_EQ(
        testing_support::occurrences(stepRecordReports, "NOTE - PUTBACK.JOURNAL IS LEFT AS IT IS"),
        1u)
        << stepRecordReports;
    EXPECT_EQ(readText("DATA4"), "old 4");
    EXPECT_EQ(readText(".DATA4.PUTBACK"), "new 4");
    EXPECT_EQ(readText("private.txt"), "mine");
    EXPECT_EQ(readText("HISTORY.CSV"), "history");
    EXPECT_FALSE(std::filesystem::exists("PLANNER.CFG"));
    EXPECT_EQ(readText(rt::kReplacementJournal), text);
  }
}

// The same for what stands in a journal's place and is no file of ours.
TEST(FileReplacementOrder, AJournalThatIsNoFileIsReportedAndLeftAsItIs) {
  const char* const harms[] = {"mkdir PUTBACK.JOURNAL", "mkfifo PUTBACK.JOURNAL",
                               "ln -s nowhere PUTBACK.JOURNAL",
                               "ln -s .DATA4.PUTBACK PUTBACK.JOURNAL"};
  for (const char* harm : harms) {
    SCOPED_TRACE(harm);
    TempDir dir;
    ScopedCwd cwd(dir.path());
    writeText("DATA4", "old 4");
    writeText(".DATA4.PUTBACK", "JOBSHARE PUT-BACK\nRENAME .DATA4.PUTBACK DATA4\nEND\n");
    ASSERT_EQ(std::system(harm), 0);
    stepRecordReports.clear();
    rt::setStepRecordReporter(catchStepRecordReport);
    EXPECT_FALSE(rt::replacementInterrupted());
    EXPECT_NO_THROW(rt::finishInterruptedReplacement());
    rt::setStepRecordReporter(nullptr);
    EXPECT_EQ(testing_support::occurrences(stepRecordReports, "PUTBACK.JOURNAL IS LEFT AS IT IS"),
              1u);
    EXPECT_EQ(readText("DATA4"), "old 4");
  }
}

// A copy's files, then the hidden folder that holds their names, are on the
// disk before the folder takes the name of a copy (and that name before the
// copy is reported kept).
TEST(FileReplacementOrder, ACopysFilesAndTheirFolderAreOnTheDiskBeforeItIsNamed) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  testing_support::makeTwoDataSets(dir.path(), dir / "COPY");
  testing_support::FakeEnv env;
  rt::Console console(env);
  std::vector<std::string> calls;
  {
    CallJournal journal;
    setup::keepCopy(console);
    calls = journal.calls();
  }
  const std::string part = "fsync " + rt::workFolderName();
  const std::string data = "fsync " + dir.path().filename().string();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), data);
  // The files and the folder flushed, then the folder named, then that name.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_TRUE(calls[calls.size() - 2].starts_with("put " + rt::workFolderName() + " as BACKUP-"))
      << calls[calls.size() - 2];
  EXPECT_EQ(calls[calls.size() - 3], part);
  for (size_t i = 0; i + 3 < calls.size(); ++i)
    EXPECT_NE(calls[i].find("fsync "), std::string::npos) << calls[i];
  for (const char* file : {"fsync DATA4", "fsync HISTORY.CSV", "fsync COPY.WHOLE"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), file), calls.end()) << file;
}

// Once the journal is in place the step is taken, even where the renames
// fail now: the new files stay for the next program, which puts them in place.
TEST(FileReplacementOrder, AStepTakenButNotFinishedLeavesItsFilesForTheNextProgram) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  writeText("JOBS2", "old 2");
  std::filesystem::create_directory("DATA4");  // no file can be renamed over it
  writeText("DATA4/x", "");
  {
    rt::SetReplacement step;
    step.write("JOBS2", "new 2", nullptr);
    step.write("DATA4", "new 4", nullptr);
    EXPECT_THROW(step.takeStep(), rt::RuntimeError);
  }
  EXPECT_TRUE(rt::replacementInterrupted());
  EXPECT_EQ(readText("JOBS2"), "new 2");
  std::filesystem::remove_all("DATA4");
  rt::finishInterruptedReplacement();
  EXPECT_EQ(readText("DATA4"), "new 4");
  EXPECT_FALSE(rt::replacementInterrupted());
}

}  // namespace

namespace {

// A journal may name the files a put-back replaces and no other: the data
// set's, as SETUP copies them.
TEST(FileReplacementOrder, APutBackNamesTheFilesOfACopy) {
  EXPECT_EQ(rt::putBackFileNames(), df::keptFileNames());
}

}  // namespace
