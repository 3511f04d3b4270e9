// SETUP keeps copies of the data set and puts them back, by its menu and by
// `SETUP --backup` and `SETUP --restore FOLDER`: byte for byte, refusing a
// copy that is not whole and valid, and losing nothing when the disk is full.
#include <gtest/gtest.h>

#include <map>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const std::vector<std::string> kKeptFiles{"DATA4",    "DATA3",       "JOBS2",      "COUNTER5",
                                          "RECORDS1", "PLANNER.CFG", "HISTORY.CSV"};

using Files = std::map<std::string, Bytes>;

// The guard's question, answered by the sample's number from the script.
const std::string kAskedTheNumber = "WHAT IS THE CURRENT SECURITY NUMBER? ";

class CopiesSession : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    writeText(dir_ / "HISTORY.CSV", "DAY,PERSON\r\n2,1\r\n");
  }
  Files filesIn(const fs::path& folder) {
    Files files;
    for (const std::string& name : kKeptFiles)
      if (fs::exists(folder / name)) files[name] = readBytes(folder / name);
    return files;
  }
  Files files() { return filesIn(dir_.path()); }
  // Changes to every file, as a week of work would make them.
  void changeEverything() {
    ASSERT_EQ(run("CREW", "2\nFRED\n\n4\n1\nALEXANDRA\n\n3\n").status, 0);
    ASSERT_EQ(run("DUTIES", "4\n2\nWASH UP\ny\n4711\n12\n\n3\n").status, 0);
    Bytes calendar = readBytes(dir_ / "DATA4");
    calendar[1004] = 0x02;
    writeBytes(dir_ / "DATA4", calendar);
    writeText(dir_ / "DATA3",
              " 0  1  0  101  10  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
    writeText(dir_ / "PLANNER.CFG", readText(dir_ / "PLANNER.CFG") + "# changed\n");
    writeText(dir_ / "HISTORY.CSV", "DAY,PERSON\r\n2,1\r\n3,2\r\n");
  }
  // Every name in the data folder that is not a copy of the data set.
  std::vector<std::string> otherNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("BACKUP-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CopiesSession, ACopyKeptThenPutBackAfterChangesGivesBackEveryFileByteForByte) {
  const Files old = files();
  ASSERT_EQ(old.size(), 7u);
  SessionResult r = runCommand("./SETUP --backup");
  ASSERT_EQ(r.status, 0) << r.errors;
  std::vector<fs::path> copies = copiesIn(dir_.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(r.screen,
            asOnTheScreen("A COPY OF THE DATA SET IS KEPT IN " + copies[0].string() + ".\n"));
  EXPECT_EQ(filesIn(copies[0]), old);

  changeEverything();
  const Files changed = files();
  ASSERT_NE(changed, old);
  const std::string name = copies[0].filename().string();
  r = runCommand("echo 4711 | ./SETUP --restore " + name);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(files(), old);
  copies = copiesIn(dir_.path());
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(r.screen, kAskedTheNumber +
                          asOnTheScreen("THE COPY IN " + name +
                                        " IS BACK IN PLACE; THE DATA SET IT REPLACED IS KEPT IN " +
                                        copies[0].string() + ".\n"));
  EXPECT_EQ(filesIn(copies[0]), changed);  // the set it replaced, kept first

  // Put in place in a folder without a data set, it keeps no copy there.
  fs::create_directory(dir_ / "elsewhere");
  r = runCommand("cd elsewhere && ../SETUP --restore ../" + name);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen, "THE COPY IN ../" + name + " IS IN PLACE.\n");
  EXPECT_EQ(filesIn(dir_ / "elsewhere"), old);
  EXPECT_TRUE(copiesIn(dir_ / "elsewhere").empty());
  fs::remove_all(dir_ / "elsewhere");

  // A copy without a history puts back a data set without one.
  fs::remove(copies[1] / "HISTORY.CSV");
  ASSERT_EQ(runCommand("echo 4711 | ./SETUP --restore " + copies[1].filename().string()).status, 0);
  Files withoutHistory = old;
  withoutHistory.erase("HISTORY.CSV");
  EXPECT_EQ(files(), withoutHistory);
  EXPECT_EQ(otherNames(),
            (std::vector<std::string>{"COUNTER5", "CREW", "DATA3", "DATA4", "DATASET.LCK", "DUTIES",
                                      "JOBS2", "LEDGER", "PLANNER.CFG", "RECORDS1", "REPORTS.DAT",
                                      "SETUP", "SIGNON", "START"}));
}

TEST_F(CopiesSession, TheMenuKeepsACopyListsTheCopiesAndPutsOneBack) {
  const Files old = files();
  SessionResult r = run("SETUP", "2\n\n4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(copiesIn(dir_.path()).size(), 1u);
  const std::string name = copiesIn(dir_.path())[0].filename().string();
  EXPECT_NE(r.screen.find(asOnTheScreen("A COPY OF THE DATA SET IS KEPT IN THE FOLDER " + name +
                                        " OF\n" + dir_.path().string() + ".\n")),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? " + kStartedStart));

  changeEverything();
  const Files changed = files();
  // Mistaken replies, then No: nothing changes.
  r = run("SETUP", "5\n0\n3\n4711\n2\n1.5\n1\nyes\n\n4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A WHOLE NUMBER FROM 1 TO 4 \n"), 2u);
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 1 \n"), 2u);
  const std::string moment = name.substr(7, 10) + " " + name.substr(18, 2) + ":" +
                             name.substr(20, 2) + ":" + name.substr(22, 2);
  EXPECT_NE(r.screen.find("THE COPIES IN THIS FOLDER, NEWEST FIRST:\n"
                          "     1 - " +
                          moment + "   " + name + "\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("THE COPY OF " + moment +
                          " HOLDS\nMEMBERS 1 TO 5 AND JOBS 1 TO 7, WITH THEIR HISTORY.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("NOTHING HAS BEEN CHANGED."), std::string::npos);
  EXPECT_EQ(files(), changed);
  EXPECT_EQ(copiesIn(dir_.path()).size(), 1u);

  r = run("SETUP", "3\n4711\n1\nY\n\n4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(files(), old);
  const std::vector<fs::path> copies = copiesIn(dir_.path());
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(filesIn(copies[0]), changed);
  EXPECT_NE(r.screen.find("THE COPY OF " + moment +
                          " IS BACK IN PLACE.\n"
                          "THE DATA SET IT REPLACED IS KEPT IN THE FOLDER " +
                          copies[0].filename().string() + ".\n"),
            std::string::npos)
      << r.screen;
}

TEST_F(CopiesSession, ACopyThatIsNotWholeAndValidIsRefusedBeforeAnythingChanges) {
  ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
  const fs::path good = copiesIn(dir_.path())[0];
  changeEverything();
  const Files current = files();
  struct Case {
    const char* harm;  // a shell command run inside the copy
    const char* reason;
  };
  const Case cases[] = {
      {"rm DATA4", "THERE IS NO DATA4 IN IT"},
      {"rm PLANNER.CFG", "THERE IS NO PLANNER.CFG IN IT"},
      {"truncate -s 8990 DATA4", "DATA4 IN IT IS DAMAGED"},
      {"truncate -s 8000 DATA4", "DATA4 IN IT IS DAMAGED"},
      {"truncate -s 100 RECORDS1", "RECORDS1 IN IT IS DAMAGED"},
      {": > JOBS2", "JOBS2 IN IT IS DAMAGED"},
      {": > COUNTER5", "COUNTER5 IN IT IS DAMAGED"},
      {"printf '\\005\\000\\011\\000' > COUNTER5", "COUNTER5 IN IT IS DAMAGED"},  // 9 jobs
      {"printf '\\011\\000\\007\\000' > COUNTER5", "COUNTER5 IN IT IS DAMAGED"},  // 9 members
      {"echo 0 1 0 > DATA3", "DATA3 IN IT IS DAMAGED"},
      {"echo 0 1 X 100 0 200 0 300 0 400 0 500 0 600 0 700 0 800 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},
      {"echo security = 4711 > PLANNER.CFG", "PLANNER.CFG IN IT HOLDS NO VALID SECURITY LINE"},
      // Whole files that do not fit together.
      {"echo 0 1 0 100 0 200 0 300 0 400 0 500 0 600 0 700 0 800 0 5 > DATA3",
       "DATA3 IN IT IS DAMAGED"},  // 20 numbers
      {"echo 0 1 0 100 0 200 0 300 0 400 0 500 0 600 0 700 0 9999 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},  // beyond the calendar
      {"echo 0 150 0 100 0 200 0 300 0 400 0 500 0 600 0 700 0 800 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},  // Monday's list ending in Tuesday's block
      {"echo 0 101 0 100 0 200 0 300 0 400 0 500 0 600 0 700 0 800 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},  // one past Monday's block
      {"echo 0 1 0 99 0 200 0 300 0 400 0 500 0 600 0 700 0 800 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},  // Tuesday's list ending before its block
      {"echo 0 1 0 100 0 200 0 300 0 400 0 500 0 600 0 700 0 901 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},  // one past the calendar's 900 slots
      {"echo 0 1 0 100 0 200 0 300 0 400 0 500 0 600 0 700 0 800.5 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},
      {"echo 0 1 5 100 0 200 0 300 0 400 0 500 0 600 0 700 0 800 0 > DATA3",
       "DATA3 IN IT IS DAMAGED"},  // a total that is not the sum of its list
      {"printf '\\071\\060' | dd of=RECORDS1 bs=1 seek=83 conv=notrunc",
       "RECORDS1 IN IT IS DAMAGED"},  // current job 12345
      {"printf '\\010\\000' | dd of=RECORDS1 bs=1 seek=83 conv=notrunc",
       "RECORDS1 IN IT IS DAMAGED"},  // current job 8, one past the roster's 7
      {"printf '\\020\\047' | dd of=RECORDS1 bs=1 seek=85 conv=notrunc",
       "RECORDS1 IN IT IS DAMAGED"},  // current slot 10000
      {"printf '\\205\\003' | dd of=RECORDS1 bs=1 seek=85 conv=notrunc",
       "RECORDS1 IN IT IS DAMAGED"},  // current slot 901, one past the calendar
      {"printf '\\020\\047' | dd of=RECORDS1 bs=1 seek=220 conv=notrunc",
       "RECORDS1 IN IT IS DAMAGED"},  // member 2's first entry at slot 10000
      {"printf '\\000\\000' | dd of=RECORDS1 bs=1 seek=87 conv=notrunc",
       "RECORDS1 IN IT IS DAMAGED"},  // an entry naming job 0
      {"printf '\\000\\000' | dd of=RECORDS1 bs=1 seek=127 conv=notrunc",
       "RECORDS1 IN IT IS DAMAGED"},  // the last entry naming job 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.harm);
    fs::remove_all(dir_ / "BAD");
    fs::copy(good, dir_ / "BAD");
    ASSERT_EQ(runCommand(std::string("cd BAD && ") + c.harm).status, 0);
    SessionResult r = runCommand("echo 4711 | ./SETUP --restore BAD");
    EXPECT_EQ(r.status, 1);
    // On standard error, where a script run from cron looks for failures.
    EXPECT_EQ(r.screen, kAskedTheNumber);
    EXPECT_EQ(asOneLine(r.errors), std::string("NO GOOD - THE COPY IN BAD CANNOT BE PUT BACK: ") +
                                       c.reason + ". NOTHING HAS BEEN CHANGED.\n");
    EXPECT_EQ(files(), current);
    EXPECT_EQ(copiesIn(dir_.path()).size(), 1u);
  }
  SessionResult r = runCommand("echo 4711 | ./SETUP --restore NOWHERE");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(asOneLine(r.errors).find("THERE IS NO FOLDER NOWHERE"), std::string::npos);

  // The menu says the same of a copy in the list.
  fs::remove(good / "JOBS2");
  r = run("SETUP", "3\n4711\n1\n\n4\n");
  EXPECT_NE(r.screen.find("NO GOOD - THIS COPY CANNOT BE PUT BACK: THERE IS NO JOBS2 IN IT.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(files(), current);
}

// Sets that the programs themselves write are put back, though a day total
// kept in single precision, a job at a time, stands a rounding away from the
// sum of its list; a total that is off by more than the rounding is refused.
// Friday holds a job of 4096, to be done once, and one of 0.3: PLANNER's
// total is 4096.3, and 0.2998047 once the once-only job is reported done;
// the more once-only jobs a day has seen, the further its total may stand.
TEST_F(CopiesSession, ACopyIsJudgedWithTheRoundingOfItsDayTotalsAndNoMore) {
  ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
  const fs::path good = copiesIn(dir_.path())[0];
  Bytes jobs = readBytes(good / "JOBS2");
  const int jobCount = static_cast<int>(jobs.size() / 139);
  const Value big{0x00, 0x00, 0x00, 0x8D};      // 4096
  const Value little{0x9A, 0x99, 0x19, 0x7F};   // 0.3
  const Value smaller{0x33, 0x33, 0x33, 0x80};  // 0.7
  const Value largest{0x9A, 0x0D, 0x73, 0x8D};  // 7777.7
  append(jobs, jobBytes("THE BIG CLEAN", big));
  append(jobs, jobBytes("A LITTLE JOB", little));
  append(jobs, jobBytes("ANOTHER LITTLE JOB", smaller));
  append(jobs, jobBytes("THE LARGEST", largest));
  writeBytes(good / "JOBS2", jobs);
  const Bytes counts = readBytes(good / "COUNTER5");
  writeBytes(good / "COUNTER5", countsBytes(int16At(counts, 0), jobCount + 4));
  const Bytes calendar = readBytes(good / "DATA4");
  const Bytes members = readBytes(good / "RECORDS1");
  auto slotOf = [&](int job, const Value& value, int frequency) {
    Bytes slot(value.begin(), value.end());
    appendInt16(slot, job);
    appendInt16(slot, 1);
    appendInt16(slot, frequency);
    return slot;
  };
  const Bytes bigOnce = slotOf(jobCount + 1, big, kOnce);
  const Bytes littleJob = slotOf(jobCount + 2, little, kNone);
  const Bytes smallerJob = slotOf(jobCount + 3, smaller, kNone);
  const Bytes blank{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
  struct Case {
    const char* what;
    std::vector<Bytes> friday;  // slots 401 on
    const char* totals;         // DATA3 from Friday on
    bool lastSlotHeld;          // member 1's current position: the calendar's last slot
    bool accepted;
  };
  const std::string week = " 0  1  0  100  0  200  0  300  0 ";
  const Case cases[] = {
      {"both jobs",
       {bigOnce, littleJob},
       " 402  4096.3  500  0  600  0  700  0  800  0 ",
       false,
       true},
      {"the once-only job done",
       {blank, littleJob},
       " 402  .2998047  500  0  600  0  700  0  800  0 ",
       false,
       true},
      // Eight once-only jobs (7777.7, 4096.1, 5000.3, 7777.7, 3333.3, 3333.3,
      // 4096.1, 5000.3) given out on a day of 0.7 and then done, in that
      // order, each a single-precision addition and then a subtraction.
      {"eight once-only jobs done",
       {smallerJob, blank, blank, blank, blank, blank, blank, blank, blank},
       " 409  .70654297  500  0  600  0  700  0  800  0 ",
       false,
       true},
      {"the little job alone",
       {littleJob},
       " 401  .3  500  0  600  0  700  0  800  0 ",
       false,
       true},
      {"a member at the last slot", {}, " 400  0  500  0  600  0  700  0  800  0 ", true, true},
      {"a total a job too high",
       {bigOnce, littleJob},
       " 402  4097.3  500  0  600  0  700  0  800  0 ",
       false,
       false},
      {"a total a hundredth off",
       {blank, littleJob},
       " 402  .31  500  0  600  0  700  0  800  0 ",
       false,
       false},
      {"a total for no job",
       {littleJob},
       " 401  .3  500  0  600  0  700  0  800  .001 ",
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "COPY");
    fs::copy(good, dir_ / "COPY");
    Bytes days = calendar;
    for (size_t i = 0; i < c.friday.size(); ++i)
      std::copy(c.friday[i].begin(), c.friday[i].end(),
                days.begin() + static_cast<long>(4000 + 10 * i));
    writeBytes(dir_ / "COPY" / "DATA4", days);
    writeText(dir_ / "COPY" / "DATA3", week + c.totals + "\r\n");
    Bytes crew = members;
    if (c.lastSlotHeld) {
      crew[85] = 0x84;  // 900
      crew[86] = 0x03;
    }
    writeBytes(dir_ / "COPY" / "RECORDS1", crew);
    // Put in place in a folder of its own without a data set: no copy of
    // a set to keep first, no waiting for the next second to name one.
    fs::remove_all(dir_ / "PUT");
    fs::create_directory(dir_ / "PUT");
    SessionResult r = runCommand("cd PUT && ../SETUP --restore ../COPY");
    if (c.accepted) {
      EXPECT_EQ(r.status, 0) << r.errors;
      EXPECT_EQ(readBytes(dir_ / "PUT" / "DATA4"), days);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(asOneLine(r.errors),
                "NO GOOD - THE COPY IN ../COPY CANNOT BE PUT BACK: DATA3 IN IT IS DAMAGED. "
                "NOTHING HAS BEEN CHANGED.\n");
    }
  }
}

// The disk fills up (a file size limit stands in for it): a copy that cannot
// be finished leaves no folder, a put-back that cannot be finished leaves the
// data set as it was. The limit is in blocks of 512 or 1024 bytes, whichever
// the shell takes: below DATA4's 9000 bytes for the copy, above them and
// below the copy's large JOBS2 for the put-back.
TEST_F(CopiesSession, AFullDiskLeavesNoPartOfACopyAndTheDataSetAsItWas) {
  const Files old = files();
  SessionResult r = runCommand("trap '' XFSZ; ulimit -f 8; ./SETUP --backup");
  EXPECT_EQ(r.status, 1);
  // Every word of the failure on standard error, where a script run from cron looks.
  EXPECT_EQ(r.screen, "");
  EXPECT_NE(
      r.errors.find("NO GOOD - THE COPY COULD NOT BE WRITTEN. WHAT WAS WRITTEN OF IT HAS BEEN\n"
                    "REMOVED; THE DATA SET IS AS IT WAS.\n"),
      std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("DATA4"), std::string::npos) << r.errors;
  EXPECT_TRUE(copiesIn(dir_.path()).empty());
  EXPECT_EQ(files(), old);
  std::vector<std::string> names = otherNames();
  EXPECT_EQ(
      std::count_if(names.begin(), names.end(),
                    [](const std::string& n) { return n.starts_with(".") || n.ends_with(".TMP"); }),
      0);

  // A copy whose JOBS2 holds 200 jobs.
  ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
  const fs::path big = copiesIn(dir_.path())[0];
  Bytes jobs = readBytes(big / "JOBS2");
  const Bytes extra = jobBytes("EXTRA", {0, 0, 0, 0x81});
  while (jobs.size() < 200 * 139) jobs.insert(jobs.end(), extra.begin(), extra.end());
  writeBytes(big / "JOBS2", jobs);
  writeBytes(big / "COUNTER5", {0x05, 0x00, 0xC8, 0x00});
  r = runCommand("trap '' XFSZ; ulimit -f 20; echo 4711 | ./SETUP --restore " +
                 big.filename().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen, kAskedTheNumber);
  EXPECT_NE(r.errors.find("NO GOOD - THE COPY COULD NOT BE PUT BACK; THE DATA SET IS AS IT WAS.\n"),
            std::string::npos)
      << r.errors;
  EXPECT_EQ(files(), old);
  names = otherNames();
  EXPECT_EQ(
      std::count_if(names.begin(), names.end(),
                    [](const std::string& n) { return n.starts_with(".") || n.ends_with(".TMP"); }),
      0);
}

}  // namespace
