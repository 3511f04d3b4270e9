// Records that drive a step, planted by another member in the manager's
// sticky data folder (or in a folder of their own), are never carried out by
// the manager's programs: the record stays as it is, is reported with its name
// and what to do, and nothing of the manager's or of the set is touched.
// The other member is uid 4242, acting through setpriv.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const std::string kAsAnother = "setpriv --reuid=4242 --regid=4242 --clear-groups ";

class PlantedRecords : public ProgramSession {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "another member's files are made by root only";
    makeSample();
    fs::permissions(dir_.path(), fs::perms(01777));
    fs::create_directory(home());
    writeText(home() / ".bashrc", "echo hello\n");
    writeText(home() / "notes.txt", "my notes\n");
    writeText(dir_ / "private.txt", "the manager's\n");
    writeText(dir_ / "HISTORY.CSV", "DAY,PERSON\r\n2,1\r\n");
    // The other member's own folder, and a file of theirs in it.
    ASSERT_EQ(runCommand(kAsAnother + "sh -c 'mkdir -m 777 att && echo evil > att/evil'").status,
              0);
  }
  fs::path home() const { return dir_ / "mgr"; }
  // Runs `line` in the data folder as the other member.
  void asAnother(const std::string& line) {
    SessionResult r = runCommand(kAsAnother + "sh -c '" + line + "'");
    ASSERT_EQ(r.status, 0) << line << "\n" << r.errors;
  }
  void expectVictimUntouched() {
    EXPECT_EQ(readText(home() / ".bashrc"), "echo hello\n");
    EXPECT_EQ(readText(home() / "notes.txt"), "my notes\n");
    EXPECT_EQ(readText(dir_ / "private.txt"), "the manager's\n");
    EXPECT_EQ(readText(dir_ / "HISTORY.CSV"), "DAY,PERSON\r\n2,1\r\n");
    EXPECT_NE(readText(dir_ / "PLANNER.CFG").find("security = $"), std::string::npos);
  }
};

TEST_F(PlantedRecords, AnotherMembersWeekStepIsNeverCarriedOut) {
  const std::string step = "printf \"" + (dir_ / "att/evil").string() + "\\t" +
                           (home() / ".bashrc").string() + "\\t" + (home() / "notes.txt").string() +
                           "\\n\" > ";
  asAnother(step + ".WEEK.STEP");
  const std::string planted = readText(dir_ / ".WEEK.STEP");
  SessionResult r = runCommand("./LEDGER --export .");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("NOTE - ./.WEEK.STEP IS LEFT AS IT IS"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("ANOTHER USER'S FILE"), std::string::npos) << r.errors;
  expectVictimUntouched();
  EXPECT_EQ(readText(dir_ / ".WEEK.STEP"), planted);
  EXPECT_FALSE(fs::exists(dir_ / "WEEK.TXT"));

  // The same through LEDGER 14 into a member's folder the manager made.
  fs::create_directory(dir_ / "MEMBER-1");
  fs::permissions(dir_ / "MEMBER-1", fs::perms(01777));
  asAnother(step + "MEMBER-1/.WEEK.STEP");
  r = run("LEDGER", "14\n1\n\n0\n");
  EXPECT_NE(r.errors.find("MEMBER-1/.WEEK.STEP IS LEFT AS IT IS"), std::string::npos) << r.errors;
  expectVictimUntouched();
  EXPECT_FALSE(fs::exists(dir_ / "MEMBER-1" / "WEEK.ICS"));
}

// A folder another member made (an export folder, MEMBER-N) is refused, and
// nothing is written into it or through a link in it.
TEST_F(PlantedRecords, AFolderAnotherMemberMadeIsRefusedAndNothingIsWrittenThroughIt) {
  asAnother("mkdir -m 777 MEMBER-1 && ln -s " + (home() / ".bashrc").string() +
            " MEMBER-1/WEEK.ICS && mkdir -m 777 print");
  SessionResult r = run("LEDGER", "14\n1\n\n0\n");
  EXPECT_NE(r.errors.find("IN MEMBER-1/, A FOLDER OF ANOTHER USER"), std::string::npos)
      << r.screen << r.errors;
  r = runCommand("./LEDGER --export print");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("IN print/, A FOLDER OF ANOTHER USER"), std::string::npos) << r.errors;
  r = runCommand("./LEDGER --export MEMBER-1 --member 1");
  EXPECT_EQ(r.status, 1);
  expectVictimUntouched();
  EXPECT_TRUE(fs::is_symlink(dir_ / "MEMBER-1" / "WEEK.ICS"));
  EXPECT_TRUE(fs::is_empty(dir_ / "print"));
}

// A journal of a put-back planted by another member: the programs go on with
// the set as it is, and the journal is reported once and left.
TEST_F(PlantedRecords, AnotherMembersPutBackJournalIsNeverCarriedOut) {
  asAnother(
      "echo \"security = planted\" > evilcfg && printf \"JOBSHARE PUT-BACK\\nRENAME evilcfg "
      "PLANNER.CFG\\nREMOVE private.txt\\nREMOVE HISTORY.CSV\\nEND\\n\" > PUTBACK.JOURNAL");
  const std::string planted = readText(dir_ / "PUTBACK.JOURNAL");
  SessionResult r = runCommand("./LEDGER --export .");
  EXPECT_EQ(r.status, 0) << r.errors;
  // The claim's mark says that no change was cut short, so the export has no
  // journal to look for; it may name the planted one, never act on it.
  EXPECT_LE(occurrences(r.errors, "NOTE - PUTBACK.JOURNAL IS LEFT AS IT IS"), 1u) << r.errors;
  expectVictimUntouched();
  EXPECT_EQ(readText(dir_ / "PUTBACK.JOURNAL"), planted);
  EXPECT_EQ(readText(dir_ / "evilcfg"), "security = planted\n");

  // Every program goes on; a put-back, which would need the journal's name,
  // says why it cannot and changes nothing.
  r = run("CREW", "1\n\n0\n");
  EXPECT_NE(r.screen.find("BEA"), std::string::npos) << r.screen << r.errors;
  r = runCommand("./SETUP --backup");
  ASSERT_EQ(r.status, 0) << r.errors;
  r = runCommand("echo 4711 | ./SETUP --restore " +
                 copiesIn(dir_.path()).at(0).filename().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("PUTBACK.JOURNAL"), std::string::npos) << r.errors;
  expectVictimUntouched();
  EXPECT_EQ(readText(dir_ / "PUTBACK.JOURNAL"), planted);
}

}  // namespace

namespace {

// A damaged record, or something that is no file in its place, stops no
// program that does not need it: each goes on with the set as it is, and a
// journal is reported once and left.
class DamagedRecords : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }
  SessionResult runReal(const std::string& program, const std::string& input) {
    return runSession(binDir() / program, dir_.path(), input);
  }
};

TEST_F(DamagedRecords, NoProgramThatDoesNotNeedTheRecordStops) {
  struct Case {
    const char* harm;
    const char* reported;  // once by each program that looks at it, or nothing
  };
  const Case cases[] = {
      {"printf 'garbage' > PUTBACK.JOURNAL", "PUTBACK.JOURNAL"},
      {": > PUTBACK.JOURNAL", "PUTBACK.JOURNAL"},
      {"printf 'JOBSHARE PUT-BACK\\nRENAME .DATA4.PUTBACK DATA4\\n' > PUTBACK.JOURNAL",
       "PUTBACK.JOURNAL"},
      {"mkdir PUTBACK.JOURNAL", "PUTBACK.JOURNAL"},
      {"mkfifo PUTBACK.JOURNAL", "PUTBACK.JOURNAL"},
      {"ln -s nowhere PUTBACK.JOURNAL", "PUTBACK.JOURNAL"},
      {"rm -f REPORTS.DAT && mkdir REPORTS.DAT", "REPORTS.DAT"},
      {"rm -f REPORTS.DAT && mkfifo REPORTS.DAT", "REPORTS.DAT"},
      // Notes of ours that say nothing whole: settled as never made.
      {"echo x > HISTORY.CSV && head -c 2400 /dev/zero | tr '\\0' '\\377' > REPORTS.DAT", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.harm);
    ASSERT_EQ(runCommand(c.harm).status, 0);
    const std::vector<SessionResult> runs{runReal("START", "7\n"), run("CREW", "1\n\n3\n"),
                                          run("SIGNON", "2\n\nn\n0\n"),
                                          runReal("PLANNER", "4711\n"), run("LEDGER", "12\n\n0\n")};
    const std::string note = std::string(c.reported ? c.reported : "") + " IS LEFT AS IT IS";
    for (const SessionResult& r : runs) {
      EXPECT_EQ(r.errors.find("(ERROR 72)"), std::string::npos) << r.errors;
      EXPECT_EQ(r.errors.find("(ERROR 63)"), std::string::npos) << r.errors;
      EXPECT_EQ(r.errors.find("(ERROR 75)"), std::string::npos) << r.errors;
      // A journal is looked for only where the claim's mark says a change was
      // cut short, and the sample's says none was; the programs that read
      // member records (CREW's list among them) look at the notes.
      const bool looks = !note.starts_with("PUTBACK") && &r == &runs[1];
      const size_t notes = occurrences(r.errors, note);
      EXPECT_LE(notes, c.reported ? 1u : 0u) << r.errors;
      EXPECT_GE(notes, c.reported && looks ? 1u : 0u) << r.errors;
    }
    EXPECT_NE(runs[1].screen.find("BEA"), std::string::npos) << runs[1].screen;
    EXPECT_NE(runs[3].screen.find("TASK"), std::string::npos) << runs[3].screen;
    EXPECT_EQ(runs[0].status, 0);
    ASSERT_EQ(runCommand("rm -rf PUTBACK.JOURNAL REPORTS.DAT HISTORY.CSV").status, 0);
  }
}

}  // namespace

namespace {

// A record of an export that is not what an export writes stops only the
// export that needs its name: it says why and writes nothing.
TEST_F(DamagedRecords, AGarbageWeekStepStopsOnlyTheExportThatNeedsIt) {
  for (const char* harm : {"printf 'garbage' > .WEEK.STEP", "mkfifo .WEEK.STEP",
                           "printf '.notes.txt.abcdef\\tnotes.txt\\t-\\n' > .WEEK.STEP",
                           // A path, even to the very file: a record names names.
                           "printf '.WEEK.TXT.abcdef\\t./WEEK.TXT\\t-\\n' > .WEEK.STEP"}) {
    SCOPED_TRACE(harm);
    ASSERT_EQ(runCommand(harm).status, 0);
    SessionResult r = runCommand("./LEDGER --export .");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(occurrences(r.errors, "NOTE - ./.WEEK.STEP IS LEFT AS IT IS"), 1u) << r.errors;
    EXPECT_FALSE(fs::exists(dir_ / "WEEK.TXT"));
    EXPECT_TRUE(fs::exists(dir_ / ".WEEK.STEP"));
    r = run("LEDGER", "12\n\n0\n");
    EXPECT_EQ(r.errors, "");
    EXPECT_NE(r.screen.find("STARTED START"), std::string::npos);
    fs::remove(dir_ / ".WEEK.STEP");
  }
}

}  // namespace

namespace {

// The notes of reports under way are made by SETUP, the set's keeper, where a
// set made before them has none: every member's programs then trust them.
TEST_F(PlantedRecords, NotesMadeBySetupAreTrustedByEveryMember) {
  fs::remove(dir_ / "REPORTS.DAT");
  ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
  ASSERT_TRUE(fs::is_regular_file(dir_ / "REPORTS.DAT"));
  ASSERT_EQ(runCommand("chmod 0666 DATA4 DATA3 JOBS2 COUNTER5 RECORDS1 REPORTS.DAT").status, 0);
  SessionResult r = runCommand(kAsAnother + "sh -c 'printf \"1\\n\\n3\\n\" | ./CREW'");
  EXPECT_NE(r.screen.find("BEA"), std::string::npos) << r.screen << r.errors;
  EXPECT_EQ(r.errors.find("REPORTS.DAT"), std::string::npos) << r.errors;
}

}  // namespace

namespace {

// Notes that their own user cannot read (mode 0000) stop nothing either.
TEST_F(DamagedRecords, NotesNoOneMayReadStopNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "the set is given to another user by root";
  ASSERT_EQ(runCommand("chown -R 4242:4242 . && chmod 0000 REPORTS.DAT").status, 0);
  SessionResult r = runCommand(
      "setpriv --reuid=4242 --regid=4242 --clear-groups sh -c 'printf \"1\\n\\n3\\n\" | ./CREW'");
  EXPECT_NE(r.screen.find("BEA"), std::string::npos) << r.screen << r.errors;
  EXPECT_EQ(r.errors.find("(ERROR"), std::string::npos) << r.errors;
  EXPECT_EQ(occurrences(r.errors, "NOTE - REPORTS.DAT IS LEFT AS IT IS"), 1u) << r.errors;
}

}  // namespace
