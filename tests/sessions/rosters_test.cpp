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

// 0 at "PRESS RETURN FOR MORE" is back at the program's menu, for both
// rosters: 16 members, then 16 jobs, one line each.
TEST_F(RosterSession, ZeroAtAFullScreenOfARosterLeavesItForTheMenu) {
  for (const char* program : {"CREW", "DUTIES"}) {
    std::string input;
    for (int i = 0; i < 11; ++i)
      input += std::string("2\nNEW ") + static_cast<char>('A' + i) +
               (std::string(program) == "DUTIES" ? "\n1\n\n" : "\n\n");
    SessionResult added = run(program, input + "3\n");
    ASSERT_EQ(added.status, 0) << added.errors;
    SessionResult r = run(program, "1\n0\n3\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const size_t more = r.screen.find("PRESS RETURN FOR MORE (0 TO GO BACK).");
    ASSERT_NE(more, std::string::npos) << program << r.screen;
    EXPECT_EQ(r.screen.find("NEW K", more), std::string::npos) << program;
    EXPECT_EQ(r.screen.find("PRESS RETURN.", more), std::string::npos) << program;
    EXPECT_NE(r.screen.find("TASK NUMBER? ", more), std::string::npos) << program;
    EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? " + kStartedStart)) << program;
  }
}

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

// The name field holds 43 bytes: a name of 43 (plain, or accented letters of
// two bytes each) is stored and listed whole, in an addition as in a rename.
TEST_F(RosterSession, CrewKeepsAFullLengthNameWhole) {
  const std::string plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789-ABCDE";
  std::string accented = "X";
  for (int i = 0; i < 21; ++i) accented += "\xC3\xA9";
  ASSERT_EQ(plain.size(), 43u);
  ASSERT_EQ(accented.size(), 43u);
  SessionResult r = run("CREW", "2\n" + plain + "\n\n4\n2\n" + accented + "\n\n1\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(member(6), newMember(plain));
  EXPECT_EQ(member(2), [&] {
    Bytes renamed = members_;
    renamed = recordOf(renamed, 131, 2);
    const Bytes name = padded(accented, 43);
    std::copy(name.begin(), name.end(), renamed.begin() + 10);
    return renamed;
  }());
  EXPECT_NE(r.screen.find("     6  " + plain + "  "), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("     2  " + accented + std::string(22, ' ')), std::string::npos);
}

// "é" again and again: two bytes each.
std::string accentedLetters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xC3\xA9";
  return text;
}

TEST_F(RosterSession, MistakesChangeNothingAndEveryMenuChoiceComesBack) {
  struct Case {
    const char* program;
    std::string input;
    const char* answer;  // what the screen must say, or "" for nothing
  };
  const Case cases[] = {
      {"CREW", "0\n6\n1.5\nabc\n3\n", ""},
      {"DUTIES", "0\n7\n-2\n3\n", ""},
      {"CREW", "2\n\n3\n", ""},    // RETURN alone: quit
      {"DUTIES", "2\n\n3\n", ""},  //
      {"CREW", "2\n" + std::string(44, 'N') + "\n\n3\n",
       "NO GOOD - TOO LONG: THE FIELD HOLDS 43 BYTES AND THIS TAKES 44."},
      {"DUTIES", "2\n" + std::string(136, 'J') + "\n\n3\n",
       "NO GOOD - TOO LONG: THE FIELD HOLDS 135 BYTES AND THIS TAKES 136."},
      {"DUTIES", "2\nTAB\tHERE\n\n3\n", "NO GOOD - CHARACTER 4 CANNOT BE STORED"},
      // Fields hold bytes: accented letters fill them sooner than characters do.
      {"CREW", "2\nXY" + accentedLetters(21) + "\n\n3\n",
       "NO GOOD - TOO LONG: THE FIELD HOLDS 43 BYTES AND THIS TAKES 44."},
      {"DUTIES", "2\nJJ" + accentedLetters(67) + "\n\n3\n",
       "NO GOOD - TOO LONG: THE FIELD HOLDS 135 BYTES AND THIS TAKES 136."},
      {"CREW", "4\n2\nXY" + accentedLetters(21) + "\n\n\n3\n", "THE FIELD HOLDS 43 BYTES"},
      // Corrections: every reply checked, RETURN alone keeps what there is.
      {"CREW", "4\n6\n1.5\n0\n3\n", "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 5 \n"},
      {"CREW", "4\n2\n" + std::string(44, 'N') + "\n\n\n3\n", "THE FIELD HOLDS 43 BYTES"},
      {"CREW", "4\n2\n\n\n3\n", "NOTHING HAS BEEN CHANGED."},
      {"DUTIES", "4\n1\n8\n0\n3\n", "NO GOOD - JOB 1 IS THE BLANK JOB AND STAYS AS IT IS."},
      {"DUTIES", "4\n2\nA\aB\n\nN\n\n3\n", "NO GOOD - CHARACTER 2 CANNOT BE STORED"},
      {"DUTIES", "4\n2\n\nyes\n\n3\n", "NOTHING HAS BEEN CHANGED."},
      // What is typed is what the job has already: nothing changes, and the screen says so.
      {"DUTIES", "4\n2\nWASH THE DISHES\nY\n10\n\n3\n",
       "NOTHING HAS BEEN CHANGED: JOB 2 HAS THAT DESCRIPTION AND VALUE ALREADY."},
      {"DUTIES", "4\n2\nWASH THE DISHES\nN\n\n3\n",
       "NOTHING HAS BEEN CHANGED: JOB 2 HAS THAT DESCRIPTION ALREADY."},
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

namespace {

// Another station changes the record while the question waits for its reply:
// the correction rewrites only its own field of the record as it is then.
TEST_F(RosterSession, ACorrectionKeepsWhatAnotherStationChangedMeanwhile) {
  struct Case {
    const char* program;
    const char* before;  // replies up to the question
    const char* harm;    // the other station's write
    const char* after;   // the reply and the way out
    const char* file;
    size_t offset;  // where the other station wrote
    Bytes written;
  };
  const Case cases[] = {
      // Member 2's current job becomes job 5.
      {"CREW",
       "4\\n2\\n",
       "printf '\\005' | dd of=RECORDS1 bs=1 seek=214 conv=notrunc",
       "NEW NAME\\n\\n3\\n",
       "RECORDS1",
       214,
       {0x05}},
      // Job 2's value becomes 7.
      {"DUTIES",
       "4\\n2\\n",
       "printf '\\000\\000\\140\\203' | dd of=JOBS2 bs=1 seek=274 conv=notrunc",
       "NEW DESCRIPTION\\nN\\n\\n3\\n",
       "JOBS2",
       274,
       {0x00, 0x00, 0x60, 0x83}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const SessionResult r =
        runCommand(std::string("{ printf '") + c.before + "'; sleep 0.5; " + c.harm +
                   " 2>/dev/null; printf '" + c.after + "'; } | ./" + c.program);
    ASSERT_EQ(r.status, 0) << r.errors;
    const Bytes now = readBytes(dir_ / c.file);
    EXPECT_EQ(Bytes(now.begin() + static_cast<long>(c.offset),
                    now.begin() + static_cast<long>(c.offset + c.written.size())),
              c.written);
    const std::string text(now.begin(), now.end());
    EXPECT_NE(text.find(c.program == std::string("CREW") ? "NEW NAME" : "NEW DESCRIPTION"),
              std::string::npos);
  }
}

}  // namespace
