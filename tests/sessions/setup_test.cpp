// SETUP: the data set it makes, byte for byte, by its dialogue and as the sample.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <vector>

#include "datafiles/day_totals.h"
#include "datafiles/number_file.h"
#include "datafiles/security_setting.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"
#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// The replies come in the order SETUP asks for them: the number twice, five names and an empty
// line to end them, six jobs each followed by its value and an empty line to end those, then
// RETURN for the last prompt. An extra or absent line would shift each reply after it onto the
// wrong question.
const std::string kSampleDialogue =
    "4711\n4711\n"
    "ALEX\nBEA\nCHRIS\nDANA\nEMIL\n\n"
    "WASH THE DISHES\n10\nSWEEP THE KITCHEN\n5\nTAKE OUT THE RUBBISH\n3\n"
    "WATER THE PLANTS\n2\nCLEAN THE BATHROOM\n15\nDO THE WEEKLY SHOPPING\n20\n\n"
    "\n";

// Nineteen numbers: a single 0, then nine pairs that start with 1, 100, 200 and so on up to 800,
// each with a total of 0. Spaces and the final CR LF count too, as the file is compared as exact
// text.
const std::string kEmptyDayTotals =
    " 0  1  0  100  0  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n";

// Shared by the --sample form and the dialogue, so both must make identical files. It leaves out
// PLANNER.CFG, which callers check with settingMatches.
void expectSampleDataSet(const fs::path& dir) {
  EXPECT_EQ(readBytes(dir / "DATA4"), repeated(kBlankSlot, 900));
  EXPECT_EQ(readText(dir / "DATA3"), kEmptyDayTotals);
  // Two 16-bit counts, low byte first: 5 members, then 7 jobs. The job count includes NO JOB, so
  // the six jobs of the sample have numbers 2 to 7.
  EXPECT_EQ(readBytes(dir / "COUNTER5"), (Bytes{0x05, 0x00, 0x07, 0x00}));
  Bytes members;
  for (const char* name : {"ALEX", "BEA", "CHRIS", "DANA", "EMIL"}) {
    Bytes record = newMember(name);
    members.insert(members.end(), record.begin(), record.end());
  }
  EXPECT_EQ(readBytes(dir / "RECORDS1"), members);
  Bytes jobs;
  // The last four bytes of a job are its value. The fourth is a power of two plus 0x80, and the
  // third adds its 256ths to one half: {0, 0, 0x20, 0x84} is (0.5 + 32/256) * 2^4 = 10, and {0, 0,
  // 0x70, 0x84} is (0.5 + 112/256) * 16 = 15. All zeros stand for 0.
  for (const Bytes& record :
       {jobBytes("NO JOB", {0, 0, 0, 0}), jobBytes("WASH THE DISHES", {0, 0, 0x20, 0x84}),
        jobBytes("SWEEP THE KITCHEN", {0, 0, 0x20, 0x83}),
        jobBytes("TAKE OUT THE RUBBISH", {0, 0, 0x40, 0x82}),
        jobBytes("WATER THE PLANTS", {0, 0, 0x00, 0x82}),
        jobBytes("CLEAN THE BATHROOM", {0, 0, 0x70, 0x84}),
        jobBytes("DO THE WEEKLY SHOPPING", {0, 0, 0x20, 0x85})})
    jobs.insert(jobs.end(), record.begin(), record.end());
  EXPECT_EQ(readBytes(dir / "JOBS2"), jobs);
}

// False also when no hash can be read, so a check that a number does not match proves something
// only beside one that another number does.
bool settingMatches(const fs::path& dir, float number) {
  std::optional<std::string> hash = df::readSecurityHash((dir / "PLANNER.CFG").string());
  return hash && df::checkSecurityNumber(*hash, number) == df::SecurityCheck::Matches;
}

using SetupSession = ProgramSession;

TEST_F(SetupSession, SampleHasTheRecordLengthsAndCountsAndLoadsAsNineteenNumbers) {
  SessionResult r = runSample();
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("ITS SECURITY NUMBER IS 4711."), std::string::npos) << r.screen;
  expectSampleDataSet(dir_.path());

  // The text is read back through the same classes that handle day totals. Being at the end after
  // the load shows that no number is left over.
  df::NumberFile file;
  file.openText("DATA3", readText(dir_ / "DATA3"));
  df::DayTotals totals;
  EXPECT_EQ(totals.load(file), df::TotalsLoadResult::Loaded);
  EXPECT_TRUE(file.atEnd());
  EXPECT_TRUE(settingMatches(dir_.path(), 4711));
  EXPECT_FALSE(settingMatches(dir_.path(), 4712));
  // The setting must hold the number only as a hash, not as readable digits.
  EXPECT_EQ(readText(dir_ / "PLANNER.CFG").find("4711"), std::string::npos);
}

// A lone PLANNER.CFG is enough for a refusal, even with none of the data files there, and the
// refusal must neither touch it nor begin a data set.
TEST_F(SetupSession, SampleGoesOnlyWhereThereIsNoDataSet) {
  writeText(dir_ / "PLANNER.CFG", "security = x\n");
  SessionResult r = runSample();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readText(dir_ / "PLANNER.CFG"), "security = x\n");
  EXPECT_FALSE(fs::exists(dir_ / "DATA4"));
}

TEST_F(SetupSession, DialogueMakesTheSampleFromTheSampleAnswersWithoutShowingTheNumber) {
  SessionResult r = run("SETUP", kSampleDialogue);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen.find("4711"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("MEMBERS 1 TO 5, JOBS 2 TO 7, AN EMPTY WEEKLY CALENDAR."),
            std::string::npos);
  EXPECT_TRUE(r.screen.ends_with("PRESS RETURN." + kStartedStart)) << r.screen;
  expectSampleDataSet(dir_.path());
  EXPECT_TRUE(settingMatches(dir_.path(), 4711));
}

// Each mistake is followed by a further reply to the same question, so the dialogue still gets to
// its end. Of the four bad values for MOP, -1 and 10000 are out of range and give two NO GOOD
// lines, abc is no number and gives the one REDO, and 2.5 is taken.
TEST_F(SetupSession, MistakenRepliesAreAnsweredAndAskedAgain) {
  const std::string longName(44, 'X');
  SessionResult r = run("SETUP",
                        "1\n2\n"      // the two numbers differ
                        "77\n77\n" +  //
                            longName +
                            "\n"           // too long for the name field
                            "A\x1b[2JB\n"  // a control character
                            "ANN\n\n"
                            "MOP\n-1\n10000\nabc\n2.5\n\n"
                            "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - THE TWO NUMBERS DIFFER."), 1u);
  EXPECT_EQ(
      occurrences(r.screen, "NO GOOD - TOO LONG: THE FIELD HOLDS 43 BYTES AND THIS TAKES 44."), 1u);
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - CHARACTER 2 CANNOT BE STORED"), 1u);
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A NUMBER FROM 0 TO 9999"), 2u);
  EXPECT_EQ(occurrences(r.screen, "?REDO FROM START"), 1u);
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x01, 0x00, 0x02, 0x00}));
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), newMember("ANN"));
  Bytes jobs = jobBytes("NO JOB", {0, 0, 0, 0});
  // (0.5 + 32/256) * 2^2 = 2.5.
  Bytes mop = jobBytes("MOP", {0, 0, 0x20, 0x82});  // 2.5
  jobs.insert(jobs.end(), mop.begin(), mop.end());
  EXPECT_EQ(readBytes(dir_ / "JOBS2"), jobs);
  EXPECT_TRUE(settingMatches(dir_.path(), 77));
}

TEST_F(SetupSession, AnExistingDataSetIsReplacedOnlyWhenTheUserSaysSo) {
  makeSample();
  Bytes used = repeated(kBlankSlot, 900);
  // Slots are 10 bytes long and numbered from 1, so slot 101 starts at byte 1000. The change makes
  // DATA4 differ from a new one, so a file that was kept can be told from one that was made again.
  used[100 * 10 + 4] = 0x02;  // slot 101 holds job 2, as PLANNER would leave it
  writeBytes(dir_ / "DATA4", used);

  const std::vector<std::string> oldFiles{"DATA4",    "DATA3",    "JOBS2",
                                          "COUNTER5", "RECORDS1", "PLANNER.CFG"};
  // Read before SETUP first runs, in the order of oldFiles, since the copy is compared with it by
  // index at the end.
  std::vector<Bytes> old;
  for (const std::string& name : oldFiles) old.push_back(readBytes(dir_ / name));

  // The menu comes first where there is a data set; the way back leaves it.
  for (const char* no : {"1\n4711\nN\n\n4\n", "1\n4711\nYES\n\n4\n", "1\n4711\n\n\n4\n", "4\n"}) {
    SessionResult r = run("SETUP", no);
    EXPECT_NE(r.screen.find("   2 - KEEP A COPY OF THE DATA SET\n"), std::string::npos);
    // The replies that start with 1 reach the question, and N, YES and RETURN alone all count as
    // no: only the single letter Y, here typed as y, replaces. The reply 4 leaves at the menu, so
    // neither text is expected there.
    if (no[0] == '1') {
      EXPECT_NE(r.screen.find("DO YOU WISH TO REPLACE IT (Y/N)? "), std::string::npos);
      EXPECT_NE(r.screen.find("NOTHING HAS BEEN CHANGED.\n\nPRESS RETURN."), std::string::npos);
    }
    EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? " + kStartedStart)) << r.screen;
    EXPECT_EQ(readBytes(dir_ / "DATA4"), used);
    EXPECT_TRUE(settingMatches(dir_.path(), 4711));
  }
  // A copy is made only for a replacement that goes ahead, so the refusals above must leave no
  // folder behind.
  EXPECT_TRUE(copiesIn(dir_.path()).empty());

  // After the old number and y come the new number twice, one name, an empty line to end the
  // members, another to end the jobs at once, and RETURN for the last prompt.
  SessionResult r = run("SETUP", "1\n4711\ny\n9\n9\nZED\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("MEMBERS 1 TO 1, NO JOBS YET"), std::string::npos) << r.screen;
  EXPECT_EQ(readBytes(dir_ / "DATA4"), repeated(kBlankSlot, 900));
  EXPECT_EQ(readText(dir_ / "DATA3"), kEmptyDayTotals);
  // With no jobs entered the job count is still 1, for NO JOB.
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x01, 0x00, 0x01, 0x00}));
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), newMember("ZED"));
  EXPECT_EQ(readBytes(dir_ / "JOBS2"), jobBytes("NO JOB", {0, 0, 0, 0}));
  EXPECT_TRUE(settingMatches(dir_.path(), 9));
  EXPECT_FALSE(settingMatches(dir_.path(), 4711));

  // The old data set was kept first, byte for byte.
  const std::vector<fs::path> copies = copiesIn(dir_.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(r.screen.find("THE OLD DATA SET IS KEPT IN THE FOLDER " +
                          copies[0].filename().string() + ".\n"),
            std::string::npos)
      << r.screen;
  for (size_t i = 0; i < oldFiles.size(); ++i)
    EXPECT_EQ(readBytes(copies[0] / oldFiles[i]), old[i]) << oldFiles[i];
  EXPECT_FALSE(fs::exists(copies[0] / "HISTORY.CSV"));
}

// The names of the histories kept aside in `dir`, with their content.
std::map<std::string, std::string> historiesKeptAside(const fs::path& dir) {
  std::map<std::string, std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The hyphen keeps the current HISTORY.CSV out of the result.
    if (name.starts_with("HISTORY-")) kept[name] = readText(entry.path());
  }
  return kept;
}

TEST_F(SetupSession, AnOldHistoryIsKeptAsideUnderItsDateAndTheNewDataSetStartsWithout) {
  makeSample();
  const std::string first = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\nFIRST\r\n";
  writeText(dir_ / "HISTORY.CSV", first);
  // A refused replacement must leave the history where it is as well.
  SessionResult no = run("SETUP", "1\n4711\nn\n\n4\n");
  EXPECT_EQ(readText(dir_ / "HISTORY.CSV"), first);
  EXPECT_TRUE(historiesKeptAside(dir_.path()).empty());

  SessionResult r = run("SETUP", "1\n4711\ny\n9\n9\nZED\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(fs::exists(dir_ / "HISTORY.CSV"));
  auto kept = historiesKeptAside(dir_.path());
  ASSERT_EQ(kept.size(), 1u);
  const std::string keptAs = kept.begin()->first;
  EXPECT_EQ(kept.begin()->second, first);
  // HISTORY-YYYY-MM-DD-HHMMSS.CSV
  EXPECT_EQ(keptAs.size(), std::string("HISTORY-2026-12-23-201639.CSV").size()) << keptAs;
  EXPECT_NE(r.screen.find("THE HISTORY OF JOBS DONE STARTS AFRESH; THE OLD ONE IS KEPT AS\n" +
                          keptAs + ".\n"),
            std::string::npos)
      << r.screen;

  // One kept in a second whose name is taken already takes a name of its own.
  fs::remove(dir_ / keptAs);
  std::vector<std::string> taken;
  // The name depends on the second in which SETUP runs, which the test cannot know beforehand.
  // Taking the names of this second and the next four makes a clash certain as long as SETUP gets
  // there within that time.
  for (std::time_t second = std::time(nullptr); taken.size() < 5; ++second) {
    std::tm local{};
    localtime_r(&second, &local);
    char name[40];
    std::strftime(name, sizeof name, "HISTORY-%Y-%m-%d-%H%M%S", &local);
    taken.push_back(name);
    writeText(dir_ / (taken.back() + ".CSV"), "KEPT BEFORE\r\n");
  }
  writeText(dir_ / "HISTORY.CSV", "SECOND\r\n");
  // The sample is refused where a data set exists, so the setting and all five files must go
  // first. HISTORY.CSV stays, to be put aside by the run.
  fs::remove(dir_ / "PLANNER.CFG");
  for (const char* name : {"DATA4", "DATA3", "JOBS2", "COUNTER5", "RECORDS1"})
    fs::remove(dir_ / name);
  ASSERT_EQ(runSample().status, 0);
  kept = historiesKeptAside(dir_.path());
  // The five files written above and the one newly put aside: none may have been overwritten.
  ASSERT_EQ(kept.size(), 6u);
  size_t second = 0;
  for (const auto& [name, text] : kept) {
    // What remains is the history put aside by this run, whose clash must have been settled with
    // -2 before the extension.
    if (text == "KEPT BEFORE\r\n") continue;
    EXPECT_EQ(text, "SECOND\r\n");
    EXPECT_TRUE(name.ends_with("-2.CSV")) << name;
    second += 1;
  }
  EXPECT_EQ(second, 1u);
  EXPECT_FALSE(fs::exists(dir_ / "HISTORY.CSV"));
}

TEST(CreateEmptyFile, MakesOrEmptiesAFileButNotOneAnotherStationHolds) {
  TempDir dir;
  const std::string path = (dir / "JOBS2").string();
  rt::createEmptyFile(path);
  EXPECT_TRUE(rt::fileExists(path));
  EXPECT_EQ(readText(path), "");

  writeText(path, "OLD RECORDS");
  {
    // The inner block limits the life of this handle and its lock, so that the same call can
    // succeed once the block has ended.
    rt::OsFile other = rt::OsFile::openExisting(path, false);
    ASSERT_TRUE(other.tryLock(rt::LockKind::Shared, 0, 0));
    try {
      rt::createEmptyFile(path);
      ADD_FAILURE() << "a held file was emptied";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), rt::kFileInUse);
    }
    // The refusal must come before the file is cut to nothing, not after.
    EXPECT_EQ(readText(path), "OLD RECORDS");
  }
  rt::createEmptyFile(path);
  EXPECT_EQ(readText(path), "");
}

}  // namespace

namespace {

// Run from cron, SETUP's forms without a dialogue say a failure on standard
// error only, with status 1.
TEST(SetupForms, RefusalsGoToStandardError) {
  // TestBody is pure virtual in the GoogleTest base class, so it needs a body before an object can
  // be made by hand, and the using line makes runCommand callable from outside the fixture.
  // GoogleTest does not call SetUp for such an object.
  struct Run : ProgramSession {
    void TestBody() override {}
    using ProgramSession::runCommand;
  } session;
  // Both commands run in the same session's folder, so the order matters: --backup needs it
  // without a data set, and the second command creates one. Its first run sends its output to
  // /dev/null, so the empty screen expected below concerns the refused run alone.
  const std::pair<const char*, const char*> cases[] = {
      {"./SETUP --backup", "NO GOOD - THERE IS NO DATA SET IN THIS FOLDER TO KEEP A COPY OF.\n"},
      {"./SETUP --sample >/dev/null && ./SETUP --sample",
       "NO GOOD - THERE IS A DATA SET IN THIS FOLDER ALREADY; THE SAMPLE GOES ONLY\n"},
  };
  for (const auto& [command, report] : cases) {
    const SessionResult r = session.runCommand(command);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.screen, "") << command;
    EXPECT_TRUE(r.errors.starts_with(report)) << command << ": " << r.errors;
  }
}

}  // namespace
