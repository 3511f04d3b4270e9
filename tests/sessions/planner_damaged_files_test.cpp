// Damaged data files: each of PLANNER's files missing, empty, cut inside a
// record, short of whole records, or filled with garbage. Where the damage can
// be seen, PLANNER stops with the run-time error report naming the file,
// status 1, before it writes anything. Where it cannot (garbage that is a
// whole number of records: every byte pattern is a valid record), random
// scripts run on it without a crash and with no write but the designed ones.
#include <filesystem>
#include <functional>
#include <random>

#include "runtime/errors/runtime_error.h"
#include "support/bad_input_data_set.h"
#include "support/planner_fixture.h"
#include "support/random_runs.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;

namespace {

const std::vector<std::string> kPrograms{"PLANNER", "START", "LEDGER"};

Bytes garbage(size_t length, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(length);
  for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

using Change = std::function<void(Bytes&)>;

struct Damage {
  const char* name;
  const char* file;
  Change change;  // nullptr: the file is removed
  std::string errors;
  std::string replies = "4711\n2\nN\n2\n1\n104\n3\nN\n-1\n";
};

void PrintTo(const Damage& d, std::ostream* out) {
  *out << d.name;
}

Change cutTo(size_t length) {
  return [length](Bytes& b) { b.resize(length); };
}
Change garbageOf(size_t length) {
  return [length](Bytes& b) { b = garbage(length, 7); };
}
Change bytes(Bytes content) {
  return [content](Bytes& b) { b = content; };
}

std::string damagedFile(const char* file) {
  return std::string("?DAMAGED FILE (ERROR 72) IN ") + file + "\n";
}
std::string fileNotFound(const char* file) {
  return std::string("?FILE NOT FOUND (ERROR 53) IN ") + file + "\n";
}
const std::string kDamagedDATA4 = damagedFile("DATA4");
const std::string kDamagedJOBS2 = damagedFile("JOBS2");
const std::string kDamagedCOUNTER5 = damagedFile("COUNTER5");
const std::string kDamagedRECORDS1 = damagedFile("RECORDS1");

Change textOf(const std::string& text) {
  return bytes(Bytes(text.begin(), text.end()));
}

// The standard totals but for day 9, said to end at slot 950.
const std::string kEndBeyondTheCalendar =
    " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  950  0 \r\n";

// 4099 bytes are a whole number of no record length of the system. Where a
// count names records its roster does not hold, COUNTER5 is named: the
// roster's records are whole, as they were written.
const Damage kSeen[] = {
    {"DATA4Missing", "DATA4", nullptr, fileNotFound("DATA4")},
    {"DATA4Empty", "DATA4", cutTo(0), kDamagedDATA4},
    {"DATA4CutInsideASlot", "DATA4", cutTo(8995), kDamagedDATA4},
    {"DATA4ShortOfSlots", "DATA4", cutTo(5000), kDamagedDATA4},
    {"DATA4Garbage", "DATA4", garbageOf(4099), kDamagedDATA4},
    {"JOBS2Missing", "JOBS2", nullptr, fileNotFound("JOBS2")},
    {"JOBS2Empty", "JOBS2", cutTo(0), kDamagedJOBS2},
    {"JOBS2CutInsideARecord", "JOBS2", cutTo(8 * 139 + 70), kDamagedJOBS2},
    {"JOBS2ShortOfCountedJobs", "JOBS2", cutTo(5 * 139), kDamagedCOUNTER5},
    {"JOBS2Garbage", "JOBS2", garbageOf(4099), kDamagedJOBS2},
    {"COUNTER5Missing", "COUNTER5", nullptr, fileNotFound("COUNTER5")},
    {"COUNTER5Empty", "COUNTER5", cutTo(0), kDamagedCOUNTER5},
    {"COUNTER5CutInsideItsRecord", "COUNTER5", cutTo(3), kDamagedCOUNTER5},
    {"COUNTER5Garbage", "COUNTER5", garbageOf(4099), kDamagedCOUNTER5},
    {"COUNTER5NegativeCounts", "COUNTER5", bytes({0xFF, 0xFF, 0xFF, 0xFF}), kDamagedCOUNTER5},
    {"COUNTER5NoJobs", "COUNTER5", bytes({0x03, 0x00, 0x00, 0x00}), kDamagedCOUNTER5},
    {"COUNTER5MoreJobsThanRecords", "COUNTER5", bytes({0x03, 0x00, 0x30, 0x75}), kDamagedCOUNTER5},
    {"COUNTER5MoreMembersThanRecords", "COUNTER5", bytes({0x30, 0x75, 0x09, 0x00}),
     kDamagedCOUNTER5},
    {"RECORDS1Missing", "RECORDS1", nullptr, fileNotFound("RECORDS1")},
    {"RECORDS1Empty", "RECORDS1", cutTo(0), kDamagedCOUNTER5},
    {"RECORDS1CutInsideARecord", "RECORDS1", cutTo(2 * 131 + 60), kDamagedRECORDS1},
    {"RECORDS1ShortOfCountedMembers", "RECORDS1", cutTo(2 * 131), kDamagedCOUNTER5},
    {"RECORDS1Garbage", "RECORDS1", garbageOf(4099), kDamagedRECORDS1},
    {"DATA3Missing", "DATA3", nullptr, fileNotFound("DATA3")},
    {"DATA3Garbage", "DATA3", garbageOf(4099), "?TYPE MISMATCH (ERROR 13) IN DATA3\n"},
    // Day 9's list said to run past the end of DATA4: appending there would
    // leave slots that nobody wrote between the end and the new one.
    {"DATA3EndBeyondTheCalendar", "DATA3", textOf(kEndBeyondTheCalendar), damagedFile("DATA3"),
     "4711\n2\nN\n2\n0\n951\n3\nN\n-1\n"},
    // Replacing there (a slot within the list the end pointer claims) is no
    // read past the end of DATA4: it is DATA3 that is wrong.
    {"DATA3EndBeyondTheCalendarReplacing", "DATA3", textOf(kEndBeyondTheCalendar),
     damagedFile("DATA3"), "4711\n2\nN\n2\n0\n901\n3\nN\n-1\n"},
};

class PlannerDamagedFile : public PlannerSession, public ::testing::WithParamInterface<Damage> {
 protected:
  void damage(const Damage& d) {
    if (!d.change) {
      fs::remove(dir_ / d.file);
      return;
    }
    Bytes content = readBytes(dir_ / d.file);
    d.change(content);
    writeBytes(dir_ / d.file, content);
  }
};

TEST_P(PlannerDamagedFile, StopsWithTheReportNamingItAndChangesNothing) {
  const Damage& d = GetParam();
  damage(d);
  const bad_input::Files before = bad_input::readFiles(dir_.path(), kPrograms);
  SessionResult r = run(d.replies, 10);
  EXPECT_EQ(r.errors, d.errors);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen.find("STARTED"), std::string::npos) << r.screen;
  EXPECT_TRUE(bad_input::readFiles(dir_.path(), kPrograms) == before);
}

INSTANTIATE_TEST_SUITE_P(Seen, PlannerDamagedFile, ::testing::ValuesIn(kSeen),
                         [](const auto& param) { return std::string(param.param.name); });

class PlannerIntactDataSet : public PlannerSession {};

// The same replies on the intact data set write DATA4, RECORDS1 and DATA3:
// what the damaged runs did not do, they did not do for want of a reply.
TEST_F(PlannerIntactDataSet, TheDamageRepliesWriteThreeFiles) {
  const bad_input::Files before = bad_input::readFiles(dir_.path(), kPrograms);
  SessionResult r = run(Damage{}.replies, 10);
  EXPECT_EQ(r.status, 0) << r.errors;
  const bad_input::Files after = bad_input::readFiles(dir_.path(), kPrograms);
  for (const char* name : {"DATA4", "RECORDS1", "DATA3"})
    EXPECT_NE(after.at(name), before.at(name)) << name;
}

// A setting cut inside its hash, or garbage, is no valid setting: the message,
// status 1, before the security question and before any data file is opened.
TEST_F(PlannerIntactDataSet, ADamagedSettingEndsBeforeTheQuestion) {
  const std::string settings = settingsText();
  const Bytes garbageSetting = garbage(300, 11);
  for (const std::string& text : {settings.substr(0, settings.size() - 10),
                                  std::string(garbageSetting.begin(), garbageSetting.end())}) {
    writeText(dir_ / "PLANNER.CFG", text);
    const bad_input::Files before = bad_input::readFiles(dir_.path(), kPrograms);
    SessionResult r = run(Damage{}.replies, 10);
    EXPECT_EQ(r.screen, "NO VALID SECURITY SETTING IN PLANNER.CFG: GO SEE THE MANAGER\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(bad_input::readFiles(dir_.path(), kPrograms) == before);
  }
}

// Garbage of a whole number of records, and numbers that DATA3 can hold but
// no run wrote: PLANNER cannot tell them from data. Random scripts on such a
// data set end like any run (the end of the input, a total beyond the range of
// a number, or DATA3's end of day 9 past the calendar) and write nothing but
// whole slots of jobs on the roster and the members' own fields.
struct UnseenDamage {
  const char* name;
  const char* file;
  Change change;
};

void PrintTo(const UnseenDamage& d, std::ostream* out) {
  *out << d.name;
}

const std::string kImpossibleTotals =
    " 7  50  1E+38  150 -3  250.5  0  5000  0  400  0 -100  0  600  0  799  99  32760  0 \r\n";

const UnseenDamage kUnseen[] = {
    {"DATA4Garbage", "DATA4", garbageOf(900 * 10)},
    {"JOBS2Garbage", "JOBS2", garbageOf(9 * 139)},
    {"RECORDS1Garbage", "RECORDS1", garbageOf(5 * 131)},
    {"COUNTER5WrongCounts", "COUNTER5", bytes({0x02, 0x00, 0x05, 0x00})},
    {"DATA3ImpossibleNumbers", "DATA3", textOf(kImpossibleTotals)},
};

class PlannerUnseenDamage : public ::testing::TestWithParam<UnseenDamage> {};

TEST_P(PlannerUnseenDamage, RandomScriptsDoNoHarm) {
  const UnseenDamage& d = GetParam();
  bad_input::Files damaged = bad_input::dataSet();
  d.change(damaged.at(d.file));
  const int count = random_runs::scriptCount(150, 3000);
  const std::uint64_t seed = firstSeed() + 4000000;
  TempDir dir;
  random_runs::Tally tally;
  for (int k = 0; k < count; ++k) {
    bad_input::writeFiles(dir.path(), damaged);
    const random_runs::Outcome o = random_runs::runPlanner(
        random_runs::scriptSeed(seed, static_cast<std::uint64_t>(k)), dir.path());
    tally.add(o);
    const auto faults =
        random_runs::plannerFaults(o, damaged, bad_input::readFiles(dir.path()),
                                   {rt::kInputPastEnd, rt::kOverflow, rt::kDamagedFile});
    if (!random_runs::reportFaults(
            tally, o, random_runs::scriptSeed(seed, static_cast<std::uint64_t>(k)), faults))
      break;
  }
  tally.print(std::string("PLANNER on ") + d.name, seed);
}

INSTANTIATE_TEST_SUITE_P(Unseen, PlannerUnseenDamage, ::testing::ValuesIn(kUnseen),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
