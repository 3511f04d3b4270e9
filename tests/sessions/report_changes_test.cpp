// The changes of plan after a report, through the programs' forms: a report
// taken back by the member and by the manager, a job done by another member,
// a job skipped. Each shows in the history, the members' share, the
// share-out's load and the calendar as it must.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datafiles/job_history.h"
#include "support/job_report_fixture.h"

using namespace testing_support;

namespace {

class ReportChanges : public JobReport {
 protected:
  // The line of member `person` in LEDGER's members' share, its marks left
  // out and its columns one blank apart: "2 BEA 2 15 0 0 0 0".
  std::string share(const std::string& person) {
    std::string words, line = shareLine(person);
    for (const std::string mark : {" HIGH", " LOW"})
      for (size_t at; (at = line.find(mark)) != std::string::npos;) line.erase(at, mark.size());
    for (const char c : line)
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    return words;
  }
  std::string shareLine(const std::string& person) {
    const SessionResult r = run("LEDGER", "12\n\n0\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string start = "\n" + std::string(8 - person.size(), ' ') + person + " ";
    const size_t at = r.screen.find(start);
    if (at == std::string::npos) return r.screen;
    return r.screen.substr(at + 1, r.screen.find('\n', at + 1) - at - 1);
  }
  std::string shareOut() {
    const SessionResult r = runCommand("./DUTIES --share-out --dry-run");
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.screen;
  }
  df::History history() { return df::parseHistory(readText(dir_ / "HISTORY.CSV")); }
};

// BEA's load in the share-out's proposal (slot 103 is made nobody's so that
// there is something to share out).
std::string beasLoad(const std::string& proposal) {
  const size_t at = proposal.find("       2  BEA        ");
  return at == std::string::npos ? proposal : proposal.substr(at, proposal.find('\n', at) - at);
}

TEST_F(ReportChanges, AMemberTakesBackTheLastReportAndEverythingIsAsBefore) {
  putBack();
  Bytes calendar = readBytes(dir_ / "DATA4");
  calendar[102 * 10 + 6] = 0xFF;  // slot 103 nobody's
  calendar[102 * 10 + 7] = 0x7F;
  writeBytes(dir_ / "DATA4", calendar);
  const Bytes slot102 = slot(102);
  SessionResult r = runCommand("./SIGNON --report 2");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());
  EXPECT_EQ(slot(102), kBlankSlot);
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayWithoutSlot102);
  EXPECT_EQ(shareLine("2"),
            "       2 BEA             1      10 HIGH      1       5 HIGH      1       5 HIGH");
  const std::string loadBefore = beasLoad(shareOut());

  r = runCommand("./SIGNON --take-back 2");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("IT IS TO BE DONE ONLY ONCE: IT IS BACK ON SLOT 102 AND THE DAY TOTAL "
                          "FOR TUESDAY\nIS NOW 18.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(member(2), beaAtTheOnceOnlyJob());
  EXPECT_EQ(slot(102), slot102);
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
  const df::History lines = history();
  ASSERT_EQ(lines.jobs.size(), 2u);
  EXPECT_EQ(lines.jobs[1].kind, df::LineKind::TakenBack);
  EXPECT_EQ(lines.jobs[1].value, -5);
  EXPECT_EQ(lines.jobs[1].report, lines.jobs[0].doneAt);
  EXPECT_EQ(shareLine("2"),
            "       2 BEA             2      15 HIGH      0       0           0       0");
  // The value moved from done back to the calendar: her load is the same.
  EXPECT_EQ(beasLoad(shareOut()), loadBefore);
  EXPECT_NE(loadBefore.find("18        18"), std::string::npos) << loadBefore;
  const SessionResult who = run("LEDGER", "11\n0\n\n0\n");
  EXPECT_NE(who.screen.find(" 102   BACK\n\nNO JOB HAS BEEN REPORTED DONE YET."), std::string::npos)
      << who.screen;

  r = runCommand("./SIGNON --take-back 2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "NO GOOD - THERE IS NO REPORT OF MEMBER 2, BEA TO TAKE BACK.\n");
  EXPECT_EQ(history().jobs.size(), 2u);
}

// CHRIS did BEA's once-only job: the credit is his, her schedule moves on.
// The manager then takes the report back: it was her last, and her schedule
// is as it left it, so it is all undone.
TEST_F(ReportChanges, AJobDoneByAnotherMemberCountsForTheDoerUntilTheManagerTakesItBack) {
  putBack();
  SessionResult r = runCommand("./SIGNON --report 2 --by 3");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen,
            "JOB 3 AT SLOT 102 OF MEMBER 2, BEA IS RECORDED AS DONE BY MEMBER 3, VALUE 5.\n"
            "IT WAS TO BE DONE ONLY ONCE: SLOT 102 IS NOW BLANK, THE DAY TOTAL 13.\n");
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());
  EXPECT_EQ(slot(102), kBlankSlot);
  const df::JobDone done = history().jobs.at(0);
  EXPECT_EQ(done.member, 3);
  EXPECT_EQ(done.name, "CHRIS");
  EXPECT_EQ(df::ownerOf(done), 2);
  EXPECT_EQ(done.forName, "BEA");
  EXPECT_EQ(share("3"), "3 CHRIS 0 0 1 5 1 5");
  EXPECT_EQ(share("2"), "2 BEA 2 13 0 0 0 0");

  r = runCommand("printf '1234\\n' | ./LEDGER --take-back 3 " + done.doneAt);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("NOT THE SECURITY NUMBER"), std::string::npos) << r.errors;
  EXPECT_EQ(history().jobs.size(), 1u);
  r = runCommand("printf '4711\\n' | ./LEDGER --take-back 2 " + done.doneAt);
  EXPECT_EQ(r.status, 1) << "BEA's name is not on the report's MEMBER";
  r = runCommand("printf '4711\\n' | ./LEDGER --take-back 3 " + done.doneAt);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(member(2), beaAtTheOnceOnlyJob());
  EXPECT_EQ(slot(102), recordOf(calendar_, 10, 102));
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
  EXPECT_EQ(share("3"), "3 CHRIS 0 0 0 0 0 0");
  EXPECT_EQ(share("2"), "2 BEA 3 18 0 0 0 0");
  r = runCommand("printf '4711\\n' | ./LEDGER --take-back 3 " + done.doneAt);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors.substr(r.errors.find("NO GOOD")),
            "NO GOOD - THAT REPORT OF MEMBER 3 IS TAKEN BACK ALREADY.\n");
}

// A skip is the manager's: BEA's once-only job leaves the calendar, her
// schedule moves on, and nobody is credited.
TEST_F(ReportChanges, ASkipDropsTheJobForTheWeekWithNoCredit) {
  putBack();
  SessionResult r = runCommand("printf '1234\\n' | ./SIGNON --skip 2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(member(2), beaAtTheOnceOnlyJob());
  EXPECT_FALSE(fs::exists(dir_ / "HISTORY.CSV"));
  r = runCommand("printf '4711\\n' | ./SIGNON --skip 2");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("JOB 3 AT SLOT 102 OF MEMBER 2, BEA IS SKIPPED THIS WEEK.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());
  EXPECT_EQ(slot(102), kBlankSlot);
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayWithoutSlot102);
  const df::JobDone skipped = history().jobs.at(0);
  EXPECT_EQ(skipped.kind, df::LineKind::Skipped);
  EXPECT_EQ(skipped.value, 0);
  EXPECT_EQ(share("2"), "2 BEA 2 13 0 0 0 0");
  const SessionResult who = run("LEDGER", "11\n0\n\n0\n");
  EXPECT_NE(who.screen.find(" 102   SKIP\n\nNO JOB HAS BEEN REPORTED DONE YET."), std::string::npos)
      << who.screen;
  r = runCommand("./SIGNON --take-back 2");
  EXPECT_EQ(r.status, 1) << "a skip is no report to take back";
}

// The manager takes back an older report of BEA's (her once-only job; she
// reported job 4 since): only its credit goes, the once-only job goes back
// on its blank slot, her schedule stays, and her last report is still hers
// to take back.
TEST_F(ReportChanges, TheManagerTakesBackAnOlderReportAndTheScheduleStays) {
  putBack();
  ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
  // The first report a minute earlier, so that the two have moments of their
  // own (the bytes keep their length, and the second line its place).
  std::string text = readText(dir_ / "HISTORY.CSV");
  const size_t minute = text.find('\n') + 1 + 14;
  text[minute] = text[minute] == '0' ? '1' : static_cast<char>(text[minute] - 1);
  writeText(dir_ / "HISTORY.CSV", text);
  ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
  const df::History lines = history();
  ASSERT_EQ(lines.jobs.size(), 2u);
  const Bytes afterBoth = member(2);
  SessionResult r = runCommand("printf '4711\\n' | ./LEDGER --take-back 2 " + lines.jobs[0].doneAt);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen.find("AGAIN"), std::string::npos) << r.screen;
  EXPECT_EQ(member(2), afterBoth);
  EXPECT_EQ(slot(102), recordOf(calendar_, 10, 102));
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
  EXPECT_EQ(share("2"), "2 BEA 3 18 1 3 1 3");
  r = runCommand("./SIGNON --take-back 2");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());
  EXPECT_EQ(share("2"), "2 BEA 3 18 0 0 0 0");
}

}  // namespace

namespace {

// The same changes through the dialogues: at SIGNON, B names who did the job
// and T takes the report back; S asks for the security number; LEDGER's
// choice 15 and DUTIES' choice 6 are the manager's, behind it.
TEST_F(ReportChanges, TheDialoguesOfferEachChangeWhereItApplies) {
  putBack();
  SessionResult r = run("SIGNON", "2\nb\n3\n\nn\nt\n\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("(B: ANOTHER MEMBER DID IT; S: SKIP IT THIS WEEK, WITH THE SECURITY "
                          "NUMBER)\nHAVE YOU DONE YOUR CURRENT JOB (Y/N)? "),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("DONE BY MEMBER 3, CHRIS, WHOSE CREDIT IT IS.\n"), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("MEMBER 2, CHRIS"), std::string::npos) << "BEA's screen, not CHRIS's";
  EXPECT_NE(r.screen.find("(T: TAKE BACK YOUR LAST REPORT, JOB 3 AT SLOT 102)\n"
                          "DO YOU WISH TO SELECT YOUR CURRENT JOB (Y/N)? "),
            std::string::npos);
  EXPECT_NE(r.screen.find("IT IS THE CURRENT JOB OF MEMBER 2 AGAIN"), std::string::npos);
  EXPECT_EQ(member(2), beaAtTheOnceOnlyJob());
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
  EXPECT_EQ(occurrences(r.screen, "(T: TAKE BACK"), 1u) << "offered only while there is one";

  r = run("SIGNON", "2\ns\n1234\n\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("NOTHING IS SKIPPED."), std::string::npos) << r.screen;
  EXPECT_EQ(member(2), beaAtTheOnceOnlyJob());
  r = run("SIGNON", "2\ns\n4711\n\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("SKIPPED THIS WEEK, NO CREDIT TO ANYONE, ON "), std::string::npos)
      << r.screen;
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());

  putBack();
  ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
  r = run("LEDGER", "15\n4711\n2\n1\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("  1  "), std::string::npos);
  EXPECT_NE(r.screen.find("TAKEN BACK: ITS VALUE 5 COUNTS NO MORE."), std::string::npos)
      << r.screen;
  EXPECT_EQ(member(2), beaAtTheOnceOnlyJob());
  r = run("LEDGER", "15\n4711\n2\n\n0\n");
  EXPECT_NE(r.screen.find("NO REPORT OF MEMBER 2 IN THE LAST FOUR WEEKS IS LEFT TO TAKE BACK."),
            std::string::npos)
      << r.screen;

  r = run("DUTIES", "6\n4711\ny\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("MEMBER 2: JOB 2 AT SLOT 101 WOULD BE ADDED (THE CALENDAR GIVES IT).\n\n"
                          "DO YOU WISH TO MAKE THESE CHANGES (Y/N)? \n"
                          "MEMBER 2: JOB 2 AT SLOT 101 IS ADDED (THE CALENDAR GIVES IT).\n"),
            std::string::npos)
      << r.screen;
  r = run("DUTIES", "6\n4711\n\n3\n");
  EXPECT_NE(r.screen.find("EVERY MEMBER'S LIST AGREES WITH THE CALENDAR.\n"), std::string::npos)
      << r.screen;
}

}  // namespace

namespace {

// Every refusal of the forms: status 1, the reason on standard error, and
// nothing changed.
TEST_F(ReportChanges, TheFormsRefuseWhatTheyCannotDoAndChangeNothing) {
  putBack();
  struct Case {
    const char* command;
    const char* told;
  };
  const Case cases[] = {
      {"./SIGNON --report 9", "NO GOOD - THERE IS NO MEMBER 9.\n"},
      {"./SIGNON --report 2.5", "NO GOOD - THERE IS NO MEMBER 2.5.\n"},
      {"./SIGNON --report 2 --by 0", "NO GOOD - THERE IS NO MEMBER 0.\n"},
      {"./SIGNON --report \"$(printf 'x\\033[2J')\"", "NO GOOD - THERE IS NO MEMBER x?[2J.\n"},
      {"./SIGNON --report 1", "NO GOOD - MEMBER 1, ALEX HAS NO CURRENT JOB.\n"},
      {"./SIGNON --take-back 2", "NO GOOD - THERE IS NO REPORT OF MEMBER 2, BEA TO TAKE BACK.\n"},
      {"./SIGNON --skip 2 </dev/null", "INPUT PAST END"},
      {"printf '4711\\n' | ./LEDGER --take-back 2 yesterday", "IS NO MOMENT AS THE HISTORY"},
      {"printf '4711\\n' | ./LEDGER --take-back 2 2027-01-04T09:00:00",
       "NO GOOD - THERE IS NO REPORT OF MEMBER 2 TO TAKE BACK.\n"},
      {"printf '4711\\n' | ./LEDGER --take-back 6 2027-01-04T09:00:00",
       "NO GOOD - THERE IS NO MEMBER 6.\n"},
  };
  for (const Case& c : cases) {
    const SessionResult r = runCommand(c.command);
    EXPECT_EQ(r.status, 1) << c.command;
    EXPECT_NE(r.errors.find(c.told), std::string::npos) << c.command << "\n" << r.errors;
    EXPECT_EQ(member(2), beaAtTheOnceOnlyJob()) << c.command;
    EXPECT_FALSE(fs::exists(dir_ / "HISTORY.CSV")) << c.command;
  }
  EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar_);
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
}

}  // namespace

namespace {

// The share-out's load follows the credit: CHRIS's load carries BEA's job he
// did, and loses it when the manager takes the report back.
TEST_F(ReportChanges, TheShareOutsLoadCountsTheDoerUntilTheReportIsTakenBack) {
  putBack();
  Bytes calendar = readBytes(dir_ / "DATA4");
  calendar[102 * 10 + 6] = 0xFF;  // slot 103 nobody's, to be shared out
  calendar[102 * 10 + 7] = 0x7F;
  writeBytes(dir_ / "DATA4", calendar);
  const auto chrisLoad = [this] {
    const std::string proposal = shareOut();
    const size_t at = proposal.rfind("       3  CHRIS       ");  // the table of loads
    return at == std::string::npos ? proposal : proposal.substr(at, proposal.find('\n', at) - at);
  };
  EXPECT_NE(chrisLoad().find("CHRIS                               0         0 "), std::string::npos)
      << chrisLoad();
  ASSERT_EQ(runCommand("./SIGNON --report 2 --by 3").status, 0);
  EXPECT_NE(chrisLoad().find("CHRIS                               5         5 "), std::string::npos)
      << chrisLoad();
  const std::string when = history().jobs.at(0).doneAt;
  ASSERT_EQ(runCommand("printf '4711\\n' | ./LEDGER --take-back 3 " + when).status, 0);
  EXPECT_NE(chrisLoad().find("CHRIS                               0         0 "), std::string::npos)
      << chrisLoad();
}

}  // namespace

namespace {

// The widest report the manager can be offered still fits 80 columns (the
// session runner checks every line).
TEST_F(ReportChanges, TheWidestReportOfferedFitsTheScreen) {
  putBack();
  ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
  std::string text = readText(dir_ / "HISTORY.CSV");
  const std::string when = history().jobs.at(0).doneAt;
  text += when + ",2,BEA,32766," + std::string(135, 'W') + ",32766,-1.23456E+30\r\n";
  writeText(dir_ / "HISTORY.CSV", text);
  const SessionResult r = run("LEDGER", "15\n4711\n2\n0\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("JOB 32766 WWWWWWWWWWWWWWWWWWWW SLOT 32766 -1.23456E+30\n"),
            std::string::npos)
      << r.screen;
}

}  // namespace

namespace {

// Once BEA selects another current job, her last report can no longer be
// taken back at SIGNON, and T is no longer offered.
TEST_F(ReportChanges, TIsOfferedOnlyWhileTheScheduleIsAsTheLastReportLeftIt) {
  putBack();
  ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
  const SessionResult r = run("SIGNON", "2\nn\ny\n2\n101\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "(T: TAKE BACK YOUR LAST REPORT"), 1u) << r.screen;
  const SessionResult refused = runCommand("./SIGNON --take-back 2");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("HAS CHANGED SINCE THE LAST REPORT"), std::string::npos)
      << refused.errors;
}

}  // namespace

namespace {

// BEA's once-only report taken back where its slot cannot have the job back:
// the report is taken back all the same, the day total stays, and the screen
// says why; with DATA3 unable to take it, nothing changes at all.
TEST_F(ReportChanges, AOnceOnlyJobThatCannotGoBackOnItsSlotIsToldSo) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* told;  // on standard output, or on standard error when refused
    bool takenBack;
  };
  const Case cases[] = {
      {"the slot holds another job",
       [this] {
         Bytes calendar = readBytes(dir_ / "DATA4");
         const Bytes job5{0x00, 0x00, 0x40, 0x82, 0x05, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
         std::copy(job5.begin(), job5.end(), calendar.begin() + 101 * 10);
         writeBytes(dir_ / "DATA4", calendar);
         writeText(
             dir_ / "DATA3",
             " 7  1  0  103  16  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
       },
       "SLOT 102 HOLDS ANOTHER JOB NOW.", true},
      {"the day was arranged without it",
       [this] {
         writeText(
             dir_ / "DATA3",
             " 7  1  0  101  10  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
       },
       "SLOT 102 IS NO LONGER IN ITS DAY'S LIST.", true},
      {"DATA3 is damaged", [this] { writeText(dir_ / "DATA3", " 7  1  0  103  X \r\n"); },
       "(DAMAGED FILE (ERROR 72) IN DATA3). NOTHING HAS CHANGED.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putBack();
    ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
    c.change();
    const std::string totals = readText(dir_ / "DATA3");
    const Bytes calendar = readBytes(dir_ / "DATA4");
    const SessionResult r = runCommand("./SIGNON --take-back 2");
    EXPECT_EQ(r.status, c.takenBack ? 0 : 1) << r.errors;
    EXPECT_NE(asOneLine(c.takenBack ? r.screen : r.errors).find(c.told), std::string::npos)
        << r.screen << r.errors;
    EXPECT_EQ(readText(dir_ / "DATA3"), totals);
    EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar);
    EXPECT_EQ(member(2), c.takenBack ? beaAtTheOnceOnlyJob() : beaAfterTheOnceOnlyJob());
    EXPECT_EQ(history().jobs.size(), c.takenBack ? 2u : 1u);
  }
}

}  // namespace
