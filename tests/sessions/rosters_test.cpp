// CREW and DUTIES: the rosters listed, one member or job added, COUNTER5 in step.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/files/os_file.h"
#include "support/planner_fixture.h"
#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

class RosterSession : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    members_ = readBytes(dir_ / "RECORDS1");
    jobs_ = readBytes(dir_ / "JOBS2");
  }
  Bytes members_, jobs_;
};

TEST_F(RosterSession, CrewAddsAMemberAfterTheLastAndCountsIt) {
  SessionResult r = run("CREW", "2\nFRED\n\n1\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("THE NEW MEMBER'S IDENTIFICATION NUMBER IS 6."), std::string::npos);
  EXPECT_NE(r.screen.find("     5  EMIL       "), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("     6  FRED       "), std::string::npos) << r.screen;
  EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? " + kStartedStart));

  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x06, 0x00, 0x07, 0x00}));
  Bytes expected = members_;
  Bytes fred = newMember("FRED");
  expected.insert(expected.end(), fred.begin(), fred.end());
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), expected);
  EXPECT_EQ(readBytes(dir_ / "JOBS2"), jobs_);
}

TEST_F(RosterSession, DutiesAddsAJobWithItsValueAfterTheLastAndCountsIt) {
  SessionResult r = run("DUTIES", "2\nMOW THE LAWN\n12.5\n\n1\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("THE NEW JOB'S IDENTIFICATION NUMBER IS 8."), std::string::npos);
  EXPECT_NE(r.screen.find("    1        0  NO JOB\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("    8     12.5  MOW THE LAWN\n"), std::string::npos) << r.screen;

  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x05, 0x00, 0x08, 0x00}));
  Bytes expected = jobs_;
  Bytes mow = jobBytes("MOW THE LAWN", {0x00, 0x00, 0x48, 0x84});
  expected.insert(expected.end(), mow.begin(), mow.end());
  EXPECT_EQ(readBytes(dir_ / "JOBS2"), expected);
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), members_);
}

TEST_F(RosterSession, AnAdditionWaitsWhileAnotherStationHoldsTheCounts) {
  rt::OsFile held = rt::OsFile::openExisting((dir_ / "COUNTER5").string(), true);
  ASSERT_TRUE(held.tryLock(rt::LockKind::Exclusive, 0, 0));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    held.unlock(0, 0);
  });
  SessionResult r = run("CREW", "2\nFRED\n\n3\n");
  release.join();
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "PLEASE WAIT\n"), 1u);
  EXPECT_NE(r.screen.find("THE NEW MEMBER'S IDENTIFICATION NUMBER IS 6."), std::string::npos);
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x06, 0x00, 0x07, 0x00}));
}

// Person number 32767 means nobody, so 32766 is the last member there can be.
TEST_F(RosterSession, CrewAddsTheLastPossibleMemberAndNoneAfterIt) {
  writeBytes(dir_ / "RECORDS1", repeated(newMember("SOMEBODY"), 32765));
  writeBytes(dir_ / "COUNTER5", {0xFD, 0x7F, 0x07, 0x00});
  SessionResult r = run("CREW", "2\nLAST\n\n2\nONE TOO MANY\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("THE NEW MEMBER'S IDENTIFICATION NUMBER IS 32766."), std::string::npos);
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - THE ROSTER IS FULL."), 1u);
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0xFE, 0x7F, 0x07, 0x00}));
  const Bytes members = readBytes(dir_ / "RECORDS1");
  EXPECT_EQ(members.size(), 32766u * 131);
  EXPECT_EQ(recordOf(members, 131, 32766), newMember("LAST"));
}

TEST_F(RosterSession, MistakesChangeNothingAndEveryMenuChoiceComesBack) {
  struct Case {
    const char* program;
    std::string input;
    const char* answer;  // what the screen must say, or "" for nothing
  };
  const Case cases[] = {
      {"CREW", "0\n5\n1.5\nabc\n3\n", ""},
      {"DUTIES", "0\n5\n-2\n3\n", ""},
      {"CREW", "2\n\n3\n", ""},    // RETURN alone: quit
      {"DUTIES", "2\n\n3\n", ""},  //
      {"CREW", "2\n" + std::string(44, 'N') + "\n\n3\n", "NO GOOD - AT MOST 43"},
      {"DUTIES", "2\n" + std::string(136, 'J') + "\n\n3\n", "NO GOOD - AT MOST 135"},
      {"DUTIES", "2\nTAB\tHERE\n\n3\n", "NO GOOD - AT MOST 135"},
      // Corrections: every reply checked, RETURN alone keeps what there is.
      {"CREW", "4\n6\n1.5\n0\n3\n", "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 5 \n"},
      {"CREW", "4\n2\n" + std::string(44, 'N') + "\n\n\n3\n", "NO GOOD - AT MOST 43"},
      {"CREW", "4\n2\n\n\n3\n", "NOTHING HAS BEEN CHANGED."},
      {"DUTIES", "4\n1\n8\n0\n3\n", "NO GOOD - JOB 1 IS THE BLANK JOB AND STAYS AS IT IS."},
      {"DUTIES", "4\n2\nA\aB\n\nN\n\n3\n", "NO GOOD - AT MOST 135"},
      {"DUTIES", "4\n2\n\nyes\n\n3\n", "NOTHING HAS BEEN CHANGED."},
  };
  for (const Case& c : cases) {
    SessionResult r = run(c.program, c.input);
    EXPECT_EQ(r.status, 0) << c.program << " " << c.input << r.errors;
    EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? " + kStartedStart)) << c.input << r.screen;
    if (*c.answer) {
      EXPECT_NE(r.screen.find(c.answer), std::string::npos) << c.input;
    } else {
      EXPECT_EQ(r.screen.find("NO GOOD"), std::string::npos) << c.input;
    }
    EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x05, 0x00, 0x07, 0x00})) << c.input;
    EXPECT_EQ(readBytes(dir_ / "RECORDS1"), members_);
    EXPECT_EQ(readBytes(dir_ / "JOBS2"), jobs_);
  }
}

TEST_F(RosterSession, ARenameRewritesTheNameAndKeepsEveryOtherByteOfTheRecord) {
  // Member 2 as PLANNER and the other programs may leave it: bytes in every
  // field that CREW never sets, a current job and a schedule.
  Bytes bea = recordOf(members_, 131, 2);
  for (size_t i = 0; i < 131; ++i)
    if (i < 10 || (i >= 53 && i < 83) || i >= 83) bea[i] = static_cast<std::uint8_t>(i * 7);
  Bytes all = members_;
  std::copy(bea.begin(), bea.end(), all.begin() + 131);
  writeBytes(dir_ / "RECORDS1", all);

  SessionResult r = run("CREW", "4\n2\nBEATRICE VAN DER BERG\n\n1\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("MEMBER 2 IS NOW CALLED BEA.\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("MEMBER 2 IS NOW CALLED BEATRICE VAN DER BERG.\n"), std::string::npos);
  EXPECT_NE(r.screen.find("     2  BEATRICE VAN DER BERG "), std::string::npos) << r.screen;
  Bytes renamed = bea;
  const Bytes name = padded("BEATRICE VAN DER BERG", 43);
  std::copy(name.begin(), name.end(), renamed.begin() + 10);
  std::copy(renamed.begin(), renamed.end(), all.begin() + 131);
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), all);
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x05, 0x00, 0x07, 0x00}));
  EXPECT_EQ(readBytes(dir_ / "JOBS2"), jobs_);
}

TEST_F(RosterSession, AJobChangesItsDescriptionItsValueOrBoth) {
  struct Case {
    std::string input;
    Bytes record;
  };
  const Case cases[] = {
      {"4\n3\nSWEEP AND MOP THE KITCHEN\nN\n",
       jobBytes("SWEEP AND MOP THE KITCHEN", {0, 0, 0x20, 0x83})},
      {"4\n3\n\ny\n7.5\n", jobBytes("SWEEP AND MOP THE KITCHEN", {0, 0, 0x70, 0x83})},
      {"4\n3\nSWEEP\nY\n0\n", jobBytes("SWEEP", {0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SessionResult r = run("DUTIES", c.input + "\n3\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.screen.find("A NEW VALUE APPLIES TO THE JOBS PLACED FROM NOW ON"),
              std::string::npos);
    EXPECT_NE(r.screen.find("JOB 3 IS CHANGED.\n"), std::string::npos) << r.screen;
    Bytes expected = jobs_;
    std::copy(c.record.begin(), c.record.end(), expected.begin() + 2 * 139);
    EXPECT_EQ(readBytes(dir_ / "JOBS2"), expected) << c.input;
    EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x05, 0x00, 0x07, 0x00}));
  }
}

// Another station changes the record while CREW or DUTIES waits for the new
// text: the change is written into the record as it is then, so the other
// station's change stays.
TEST_F(RosterSession, AChangeMadeElsewhereDuringTheQuestionStays) {
  struct Case {
    const char* program;
    const char* file;
    size_t recordLength, record;
    const char* before;  // the replies up to the question
    const char* question;
    size_t otherAt;  // in the record: what the other station changes
    Bytes other;
    const char* after;
    size_t textAt;  // in the record: the new text
    Bytes text;
  };
  const Case cases[] = {
      {"CREW",
       "RECORDS1",
       131,
       2,
       "4\n2\n",
       "WHAT IS THE NEW NAME (RETURN ALONE TO KEEP IT)? ",
       83,
       {0x05, 0x00, 0x2A, 0x01},
       "BEATRICE\n\n3\n",
       10,
       padded("BEATRICE", 43)},
      {"DUTIES",
       "JOBS2",
       139,
       3,
       "4\n3\n",
       "WHAT IS THE NEW DESCRIPTION (RETURN ALONE TO KEEP IT)? ",
       135,
       {0, 0, 0x70, 0x83},
       "SWEEP\nN\n\n3\n",
       0,
       padded("SWEEP", 135)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    planner_fixture::LiveSession station(dir_ / c.program, dir_.path());
    station.send(c.before);
    ASSERT_TRUE(station.waitForScreenEnding(c.question, 20));
    Bytes file = readBytes(dir_ / c.file);
    const size_t start = (c.record - 1) * c.recordLength;
    std::copy(c.other.begin(), c.other.end(), file.begin() + static_cast<long>(start + c.otherAt));
    writeBytes(dir_ / c.file, file);
    station.send(c.after);
    const SessionResult r = station.finish(20);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::copy(c.text.begin(), c.text.end(), file.begin() + static_cast<long>(start + c.textAt));
    EXPECT_EQ(readBytes(dir_ / c.file), file);
  }
}

TEST_F(RosterSession, AJobValueOutsideItsRangeIsAskedAgain) {
  SessionResult r = run("DUTIES", "2\nDUST\n-1\n10000\n1e9\n7\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A NUMBER FROM 0 TO 9999"), 3u);
  EXPECT_EQ(recordOf(readBytes(dir_ / "JOBS2"), 139, 8),
            jobBytes("DUST", {0x00, 0x00, 0x60, 0x83}));
}

TEST_F(RosterSession, ALongDescriptionIsListedWhole) {
  std::string description;
  while (description.size() + 5 <= 131) description += "WORD ";
  description += "END";
  SessionResult r = run("DUTIES", "2\n" + description + "\n1\n\n1\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  size_t list = r.screen.rfind("DESCRIPTION\n");
  ASSERT_NE(list, std::string::npos);
  std::string words;
  for (size_t at = r.screen.find("\n    8 ", list); at < r.screen.size();) {
    size_t end = r.screen.find('\n', at + 1);
    std::string line = r.screen.substr(at + 1, end - at - 1);
    if (line.empty()) break;
    EXPECT_LE(line.size(), 80u) << line;
    words += (words.empty() ? "" : " ") + line.substr(16);
    at = end;
  }
  EXPECT_EQ(words, description);
}

TEST_F(ProgramSession, WithoutADataSetEveryProgramSaysWhereToMakeOneAndReturns) {
  for (const char* program : {"CREW", "DUTIES", "LEDGER", "SIGNON"}) {
    SessionResult r = run(program, "\n");
    EXPECT_EQ(r.status, 0) << program << r.errors;
    EXPECT_NE(r.screen.find("THERE IS NO DATA SET IN THIS FOLDER YET.\n"
                            "CHOOSE 6 AT THE MAIN MENU TO START UP THE SYSTEM.\n"),
              std::string::npos)
        << program;
    EXPECT_TRUE(r.screen.ends_with("PRESS RETURN." + kStartedStart)) << program;
  }
  for (const char* name : {"DATA4", "DATA3", "JOBS2", "COUNTER5", "RECORDS1"})
    EXPECT_FALSE(fs::exists(dir_ / name)) << name;
}

}  // namespace

namespace {

// The disk fills in the middle of the new record (a file size limit stands in
// for the full disk): the addition is reported and RECORDS1 stays whole
// records, the count unchanged, so the next program still takes the file.
// A limit on the size of the files a program writes is met like a full disk:
// no signal ends the program in the middle of a record; the report names the
// file, the record is cut back and the count stays.
TEST_F(RosterSession, AnAdditionThatMeetsAFileSizeLimitLeavesNoPartOfARecord) {
  struct Case {
    const char* program;
    const char* file;
    size_t recordLength;
    const char* replies;
  };
  const Case cases[] = {{"CREW", "RECORDS1", 131, "2\nFRED\n\n3\n"},
                        {"DUTIES", "JOBS2", 139, "2\nMOW THE LAWN\n12.5\n\n3\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const Bytes counts = readBytes(dir_ / "COUNTER5");
    const Bytes before = readBytes(dir_ / c.file);
    const size_t limit = before.size() + c.recordLength / 2;
    writeText(dir_ / "limited.sh", std::string("#!/bin/sh\nexec prlimit --fsize=") +
                                       std::to_string(limit) + " ./" + c.program + "\n");
    fs::permissions(dir_ / "limited.sh", fs::perms::owner_all);
    SessionResult r = runSession(dir_ / "limited.sh", dir_.path(), c.replies);
    if (r.errors.find("prlimit") != std::string::npos) GTEST_SKIP() << r.errors;
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_TRUE(r.errors.ends_with(std::string("?DISK FULL (ERROR 61) IN ") + c.file + "\n"))
        << r.errors;
    EXPECT_EQ(readBytes(dir_ / c.file), before);
    EXPECT_EQ(readBytes(dir_ / "COUNTER5"), counts);
    EXPECT_EQ(run(c.program, c.replies).status, 0);
    EXPECT_EQ(readBytes(dir_ / c.file).size(), before.size() + c.recordLength);
  }
}

}  // namespace
