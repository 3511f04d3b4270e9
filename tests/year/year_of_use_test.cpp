// A year of use of a group of 30: the programs' own runs wherever a year of
// them takes seconds (PLANNER arranging and assigning each week, SIGNON
// selecting and reporting, LEDGER's nightly export, SETUP's nightly copy with
// --keep 7), a history of 5 reports a day for each member written as SIGNON
// writes it (df::historyLine, the line of SIGNON's append, with the moments
// the reports would have had), then every LEDGER screen, an export over last
// night's files and a put-back, with the members' share checked against a
// count kept here. The same screens at ten years of history.
//
// JOBSHARE_LONG=1: all 52 weeks arranged through PLANNER (the last 8 of
// them assigned, as in the default), nine nights of copies (a copy's name is
// its second, so each night takes one), and the ten years; the default: the
// year's last 8 weeks and its last night.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datafiles/data_set_builder.h"
#include "datafiles/job_history.h"
#include "runtime/terminal/number_form.h"
#include "support/programs_fixture.h"
#include "support/stations_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

constexpr int kMembers = 30;
constexpr int kReportsADay = 5;
constexpr int kJobs = 8;         // jobs 2 to 9
constexpr int kListLength = 30;  // each arranged day's list
const float kValues[kJobs] = {1, 2, 3, 5, 8, 13, 0.5f, 4};
const char* const kDescriptions[kJobs] = {
    "WASH THE DISHES",  "SWEEP THE KITCHEN", "TAKE OUT THE RUBBISH", "=SUM(A1:A9) THE ACCOUNTS",
    "WATER THE PLANTS", "CLEAN THE WINDOWS", "-FEED THE CAT-",       "MOW THE LAWN"};

float valueOfJob(int job) {
  return kValues[job - 2];
}
std::string memberName(int m) {
  return m == 7 ? "@ROSE" : "MEMBER " + std::to_string(m);
}
std::string line(int number) {
  return std::to_string(number) + "\n";
}

// The job in slot i (from 0) of a day's list as arranged in week w.
int arrangedJob(int i, int week) {
  return 2 + (i + week) % kJobs;
}

// What a member did and holds, counted here, apart from the programs.
struct Tally {
  double jobs = 0, value = 0;          // done in all
  double weekJobs = 0, weekValue = 0;  // done in the last 7 days
  double onCalendarJobs = 0, onCalendarValue = 0;
  void done(float jobValue, bool thisWeek) {
    jobs += 1;
    value += jobValue;
    if (thisWeek) {
      weekJobs += 1;
      weekValue += jobValue;
    }
  }
};

// The moment `seconds` after `base` on the same day, without asking the
// time zone again (thousands of reports a day of history).
std::string momentAfter(const struct tm& base, int seconds) {
  const int ofDay = base.tm_hour * 3600 + base.tm_min * 60 + base.tm_sec + seconds;
  char text[96];  // room for any int, though a moment's fields are short
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", base.tm_year + 1900,
                base.tm_mon + 1, base.tm_mday, ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
  return text;
}

// `days` days of reports, the last of them today, in the order of their
// moments: day k's reports stand 3 to 4 hours (at most 5 near midnight)
// before this time of day, so that none is within an hour (a change of the
// clocks) of the week's bound.
void writeHistory(const fs::path& file, int days, std::vector<Tally>& tally) {
  const std::time_t now = std::time(nullptr);
  std::ofstream out(file, std::ios::binary);
  std::string chunk = df::historyHeader();
  constexpr int kReports = kMembers * kReportsADay;
  for (int k = 0; k < days; ++k) {
    const long daysAgo = days - 1 - k;
    // The day's first report, early enough that the last is on the same day.
    std::time_t first = now - daysAgo * 86400 - 3 * 3600 - kReports * 20;
    struct tm base {};
    localtime_r(&first, &base);
    if (base.tm_hour * 3600 + base.tm_min * 60 + base.tm_sec + kReports * 20 >= 86400) {
      first -= kReports * 20 + 1;
      localtime_r(&first, &base);
    }
    for (int m = 1; m <= kMembers; ++m) {
      for (int r = 0; r < kReportsADay; ++r) {
        const int job = 2 + (m + r + k) % kJobs;
        const int later = ((m - 1) * kReportsADay + r) * 20;
        chunk += df::historyLine({momentAfter(base, later), static_cast<float>(m), memberName(m),
                                  static_cast<float>(job), kDescriptions[job - 2],
                                  static_cast<float>(100 * (k % 7) + m), valueOfJob(job)});
        tally[static_cast<size_t>(m)].done(valueOfJob(job), daysAgo < 7);
      }
    }
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk;
  ASSERT_TRUE(out.good());
}

double numberIn(const std::string& text) {
  return std::stod(text);
}

// The members' share screen against the count: each member's line, in
// fixed columns (20 for the member, then three columns of 19 and a blank).
void expectShare(const std::string& screen, const std::vector<Tally>& tally) {
  for (int m = 1; m <= kMembers; ++m) {
    const std::string lead = (m < 10 ? "       " : "      ") + std::to_string(m) + " ";
    const size_t at = screen.find("\n" + lead + memberName(m));
    ASSERT_NE(at, std::string::npos) << "member " << m;
    const std::string row = screen.substr(at + 1, screen.find('\n', at + 1) - at - 1);
    const Tally& t = tally[static_cast<size_t>(m)];
    const double expected[6] = {
        t.onCalendarJobs, t.onCalendarValue, t.weekJobs, t.weekValue, t.jobs, t.value};
    for (int column = 0; column < 3; ++column) {
      const size_t start = 20 + static_cast<size_t>(column) * 20;
      EXPECT_EQ(numberIn(row.substr(start, 6)), expected[2 * column]) << row;
      EXPECT_EQ(numberIn(row.substr(start + 6, 8)), expected[2 * column + 1]) << row;
    }
  }
}

void expectWithinEightyColumns(const std::string& screen) {
  std::istringstream in(screen);
  size_t longest = 0;
  for (std::string text; std::getline(in, text);) {
    if (text.starts_with("\f")) text.erase(0, 1);
    longest = std::max(longest, text.size());
  }
  EXPECT_LE(longest, 80u);
}

// The replies that page through a list of `lines` lines to its end.
std::string returnsFor(size_t lines) {
  const size_t screens = lines == 0 ? 1 : (lines + 14) / 15;
  return std::string(screens, '\n');
}

class YearOfUse : public ProgramSession {
 protected:
  void SetUp() override {
    fs::copy_file(binDir() / "PLANNER", dir_ / "PLANNER");
    df::DataSetPlan plan;
    plan.securityNumber = 4711;
    for (int m = 1; m <= kMembers; ++m) plan.members.push_back(memberName(m));
    for (int j = 0; j < kJobs; ++j) plan.jobs.push_back({kDescriptions[j], kValues[j]});
    ScopedCwd cwd(dir_.path());
    df::writeDataSet(plan);
  }

  void expectRun(const std::string& program, const std::string& input) {
    const SessionResult r = run(program, input);
    // The end of the screen, where a run that went wrong stopped.
    const std::string end =
        r.screen.substr(r.screen.size() - std::min<size_t>(r.screen.size(), 3000));
    ASSERT_EQ(r.status, 0) << program << r.errors << end;
    ASSERT_TRUE(r.screen.ends_with(kStartedStart)) << program << end;
    ASSERT_EQ(r.screen.find(" (ERROR "), std::string::npos) << program << r.screen;
  }

  // Week w: day w % 7 + 1 arranged anew (30 jobs), which clears its
  // assignments, and then, where `assign`, each member assigned to the slot
  // of the list with their number. A member's schedule list holds 11 jobs,
  // and the reports here are written, not worked off through SIGNON: more
  // than 11 weeks of assigning would push jobs out of the lists, which
  // PLANNER shows for 3 seconds each.
  void arrangeAndAssign(int week, bool assign) {
    SCOPED_TRACE("week " + std::to_string(week));
    const int day = week % 7 + 1;
    std::string arranging = "4711\n1\n" + line(day);
    for (int i = 0; i < kListLength; ++i) arranging += line(arrangedJob(i, week));
    expectRun("PLANNER", arranging + "0\n0\n");
    lastWeekOf_.erase(day);
    if (!assign) return;
    std::string assigning = "4711\n2\nN\n" + line(day);
    for (int m = 1; m <= kMembers; ++m)
      assigning += line(m) + line((day - 1) * 100 + m) + line(arrangedJob(m - 1, week)) + "N\n";
    expectRun("PLANNER", assigning + "-1\n");
    lastWeekOf_[day] = week;
  }

  // Each member's jobs on the calendar: one slot of each day as last
  // arranged and assigned.
  void countTheCalendar() {
    for (Tally& t : tally_) t.onCalendarJobs = t.onCalendarValue = 0;
    for (const auto& [day, week] : lastWeekOf_) {
      for (int m = 1; m <= kMembers; ++m) {
        tally_[static_cast<size_t>(m)].onCalendarJobs += 1;
        tally_[static_cast<size_t>(m)].onCalendarValue += valueOfJob(arrangedJob(m - 1, week));
      }
    }
  }

  // Member m reports the current job (selected on day 9) done, once.
  void reportToday(int m) {
    expectRun("SIGNON", line(m) + "y\n\nn\nn\n0\n");
    tally_[static_cast<size_t>(m)].done(valueOfJob(2 + (m - 1) % kJobs), true);
  }

  // The length of a day's list as DATA3's end pointer gives it (only to
  // know how many screens it takes).
  size_t listLength(int day) {
    std::istringstream totals(readText(dir_ / "DATA3"));
    std::vector<double> numbers;
    for (double n; totals >> n;) numbers.push_back(n);
    return static_cast<size_t>(numbers.at(static_cast<size_t>(2 * day - 1)) - (day - 1) * 100);
  }

  std::vector<std::string> copies() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with("BACKUP-"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<Tally> tally_ = std::vector<Tally>(kMembers + 1);
  std::map<int, int> lastWeekOf_;  // day: the week that last arranged and assigned it
};

TEST_F(YearOfUse, AYearOfReportsArrangingCopiesAndEveryScreenOfLedger) {
  const bool longRun = stations::shortOrLong(0, 1) == 1;
  // The first day: the week's days and day 9 arranged, each member selects
  // a job of day 9 as current job.
  std::string arranging = "4711\n1\n";
  for (int day : {1, 2, 3, 4, 5, 6, 7, 9}) {
    arranging += line(day);
    for (int i = 0; i < kListLength; ++i) arranging += line(arrangedJob(i, 0));
    arranging += "0\n";
  }
  expectRun("PLANNER", arranging + "0\n");
  std::string selecting;
  for (int m = 1; m <= kMembers; ++m)
    selecting += line(m) + "Y\n" + line(arrangedJob(m - 1, 0)) + line(800 + m) + "N\nN\n";
  expectRun("SIGNON", selecting + "0\n");
  for (int week = longRun ? 0 : 44; week < 52; ++week) arrangeAndAssign(week, week >= 44);
  ASSERT_EQ(lastWeekOf_.size(), 7u);
  countTheCalendar();

  // 364 days of reports before today, and today's.
  writeHistory(dir_ / "HISTORY.CSV", 365, tally_);
  for (int m : {1, 2, 3}) reportToday(m);

  // Night after night: the week exported and a copy kept, 7 at most.
  fs::create_directory(dir_ / "out");
  const int nights = longRun ? 9 : 1;
  for (int night = 0; night < nights; ++night) {
    expectRun("/bin/sh",
              "./LEDGER --export out && ./SETUP --backup --keep 7 && echo " + kStartedStart);
  }
  EXPECT_EQ(copies().size(), static_cast<size_t>(std::min(nights, 7)));
  const std::string lastNight = copies().back();
  const std::string lastNightsCsv = readText(dir_ / "out" / "WEEK.CSV");

  // A report after the night's copy, which the put-back will undo.
  const std::vector<Tally> asCopied = tally_;
  reportToday(4);

  // Every screen of LEDGER: each day's list, the whole week, who has done
  // what for everybody and for a member to the end and left at its first
  // screen, the members' share, the week written.
  const size_t historyLines = 365 * kMembers * kReportsADay + 4;
  std::string input, wholeWeek;
  for (int day = 1; day <= 9; ++day) {
    input += line(day) + returnsFor(listLength(day));
    wholeWeek += returnsFor(listLength(day));
  }
  input += "10\n" + wholeWeek;
  input += "11\n0\n" + returnsFor(historyLines);
  input += "11\n5\n" + returnsFor(365 * kReportsADay);
  input += "11\n9\n0\n";
  input += "12\n\n\n13\n\n0\n";
  const SessionResult screens = run("LEDGER", input);
  ASSERT_EQ(screens.status, 0) << screens.errors;
  ASSERT_TRUE(screens.screen.ends_with("(0 TO QUIT)? " + kStartedStart))
      << screens.screen.substr(screens.screen.size() - 3000);
  expectWithinEightyColumns(screens.screen);
  double total = 0;
  for (const Tally& t : tally_) total += t.value;
  EXPECT_NE(screens.screen.find(std::to_string(historyLines) + " JOBS DONE, VALUE " +
                                rt::canonicalNumberText(static_cast<float>(total)) + " IN ALL."),
            std::string::npos);
  EXPECT_NE(screens.screen.find(std::to_string(365 * kReportsADay) + " JOBS DONE, VALUE " +
                                rt::canonicalNumberText(static_cast<float>(tally_[5].value)) +
                                " IN ALL."),
            std::string::npos);
  EXPECT_EQ(screens.screen.find("COULD NOT BE READ"), std::string::npos);
  EXPECT_NE(screens.screen.find(kDescriptions[3]), std::string::npos);  // shown as stored
  expectShare(screens.screen.substr(screens.screen.find("\nTHE MEMBERS' SHARE\n")), tally_);

  // The export into the folder that holds last night's files.
  expectRun("/bin/sh", "./LEDGER --export out && echo " + kStartedStart);
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.CSV"), readText(dir_ / "WEEK.CSV"));
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.CSV"), lastNightsCsv);  // the calendar is the same
  EXPECT_NE(readText(dir_ / "WEEK.CSV").find(",'=SUM(A1:A9) THE ACCOUNTS,"), std::string::npos);

  // Last night's copy put back: the report since is gone, the share is the
  // copy's again.
  expectRun("/bin/sh", "./SETUP --restore " + lastNight + " <<END && echo " + kStartedStart +
                           "4711\nY\ny\nEND\n");
  for (const char* name : {"RECORDS1", "DATA4", "DATA3", "JOBS2", "COUNTER5", "HISTORY.CSV"})
    EXPECT_EQ(readBytes(dir_ / name), readBytes(dir_ / lastNight / name)) << name;
  const SessionResult share = run("LEDGER", "12\n\n\n0\n");
  ASSERT_EQ(share.status, 0) << share.errors;
  expectShare(share.screen, asCopied);
}

// Ten years of history (547,500 lines, some 30 MB): the first screen of who
// has done what, for everybody and for a member, and the members' share.
TEST_F(YearOfUse, TenYearsOfHistoryOnEveryScreenThatReadsIt) {
  if (stations::shortOrLong(0, 1) == 0) GTEST_SKIP() << "ten years with JOBSHARE_LONG=1";
  writeHistory(dir_ / "HISTORY.CSV", 3650, tally_);
  const SessionResult r = run("LEDGER", "11\n0\n0\n11\n30\n0\n12\n\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  expectWithinEightyColumns(r.screen);
  EXPECT_EQ(occurrences(r.screen, "PRESS RETURN FOR MORE (0 TO GO BACK)."), 3u);
  // Today's reports, newest first: member 30's last one heads the list.
  EXPECT_NE(r.screen.find("NEWEST FIRST\n\nDONE AT             MEMBER NAME          JOB  "
                          "DESCRIPTION          SLOT  VALUE\n"),
            std::string::npos);
  const size_t first = r.screen.find("SLOT  VALUE\n") + 12;
  EXPECT_EQ(r.screen.substr(first + 20, 6), "    30") << r.screen.substr(first, 200);
  expectShare(r.screen.substr(r.screen.find("\nTHE MEMBERS' SHARE\n")), tally_);
}

}  // namespace
