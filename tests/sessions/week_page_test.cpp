// The week as a chart to print (WEEK.HTML) and as a calendar (WEEK.ICS), read
// back by parsers and a browser of their own: html5lib's strict parser,
// python3-icalendar, and headless Chromium printing the page to PDF. Where
// one of them is missing the test says so and is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>

#include "support/programs_fixture.h"
#include "support/sample_week.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// Debian's python, where Debian's parsers are installed.
const std::string kCheck =
    "/usr/bin/python3 " + std::string(TESTS_DIR) + "/sessions/week_files_check.py";
// libical's reading of WEEK.ICS, where the tests were built with it.
#ifdef ICAL_READER
const std::string kIcalReader = ICAL_READER;
#else
const std::string kIcalReader;
#endif

std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The date of day `weekday` (1 Monday, 8 the Monday after) of this week.
std::string dateInThisWeek(int weekday) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int sinceMonday = (local.tm_wday + 6) % 7;
  local.tm_mday += weekday - 1 - sinceMonday;
  local.tm_hour = 12;  // clear of any change of clocks
  std::mktime(&local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The line the check prints for a job, without its UID: every job an
// all-day event (any day and all week across the week) with its reminder at
// `remind` on its first day.
std::string calendarLine(const SampleJob& job, const std::string& remind = "08:00") {
  const std::string who = job.name.empty() ? "NOBODY" : job.name;
  const std::string what = job.description + ": " + who + "|VALUE " + number(job.value) +
                           ", SLOT " + std::to_string(job.slot) +
                           (job.day == 8   ? ", ALL WEEK"
                            : job.day == 9 ? ", ANY DAY OF THE WEEK"
                                           : "") +
                           (job.once ? ", ONCE ONLY" : ", EVERY WEEK");
  const std::string rule = job.once ? "-" : "FREQ=WEEKLY";
  const int first = job.day >= 8 ? 1 : job.day;
  const int end = job.day >= 8 ? 8 : job.day + 1;
  return "VEVENT|" + what + "|" + dateInThisWeek(first) + "|" + dateInThisWeek(end) + "|-|" + rule +
         "|DISPLAY@" + dateInThisWeek(first) + "T" + remind + ":00";
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks and line ends as one blank, as text taken from a PDF breaks
// lines where the page does.
std::string squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

class WeekPage : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    arrangeSampleWeek(dir_.path());
    fs::create_directory(dir_ / "out");
  }
  void exportTo(const std::string& line) {
    const SessionResult r = runCommand("./LEDGER --export " + line);
    ASSERT_EQ(r.status, 0) << r.screen << r.errors;
  }
  // The check's lines: the page's, then the calendar's with each UID taken
  // out into `uids`.
  std::vector<std::string> readBack(const fs::path& folder, std::vector<std::string>& uids) {
    return linesWithoutUids(kCheck + " " + folder.string(), uids);
  }
  // The same of libical's reading of the calendar.
  std::vector<std::string> readBackThroughLibical(const fs::path& folder,
                                                  std::vector<std::string>& uids) {
    return linesWithoutUids(kIcalReader + " " + (folder / "WEEK.ICS").string(), uids);
  }
  std::vector<std::string> linesWithoutUids(const std::string& reader,
                                            std::vector<std::string>& uids) {
    const SessionResult r = runTool(reader);
    EXPECT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> lines = linesOf(r.screen);
    for (std::string& line : lines) {
      if (line.starts_with("PAGE|")) continue;
      const size_t from = line.find('|') + 1, to = line.find('|', from);
      uids.push_back(line.substr(from, to - from));
      line.erase(from, to - from + 1);
    }
    return lines;
  }
  // What the page is printed with is missing: why, or "".
  std::string browserMissing() {
    for (const std::string tool : {"chromium", "pdfinfo", "pdftotext"})
      if (runTool("command -v " + tool).status != 0)
        return tool + " is not installed (apt-get install chromium poppler-utils)";
    return "";
  }
  std::string browserFlags() {
    fs::create_directories(dir_ / "profile");
    return std::string(geteuid() == 0 ? "--no-sandbox " : "") +
           "--headless --disable-gpu --disable-quic --no-first-run "
           "--disable-background-networking --disable-component-update --disable-sync "
           "--no-pdf-header-footer --user-data-dir=" +
           (dir_ / "profile").string();
  }
  std::string pageUrl() { return "file://" + (dir_ / "out" / "WEEK.HTML").string(); }
  // Prints out/WEEK.HTML to week.pdf with one start of the browser: "", or
  // what the browser said where it made none.
  std::string printToPdf() {
    const SessionResult printed =
        runTool("timeout 60 chromium " + browserFlags() +
                " --print-to-pdf=" + (dir_ / "week.pdf").string() + " " + pageUrl() + " 2>&1");
    return fs::exists(dir_ / "week.pdf") ? "" : printed.screen.substr(0, 600);
  }
  bool parsersAreThere() {
    return runTool("/usr/bin/python3 -c 'import html5lib, icalendar'").status == 0;
  }
};

TEST_F(WeekPage, TheCalendarAndThePageReadBackWithEveryJobAndStableIds) {
  if (!parsersAreThere())
    GTEST_SKIP() << kAreaNotTested
                 << "/usr/bin/python3 with html5lib and icalendar is not installed "
                    "(apt-get install python3-html5lib python3-icalendar)";
  for (const std::string remind : {"06:45", "23:59", "00:00"}) {
    exportTo("out --remind " + remind);
    std::vector<std::string> uids;
    const std::vector<std::string> lines = readBack(dir_ / "out", uids);
    std::vector<std::string> expected{"PAGE|SELF-CONTAINED"};
    for (const SampleJob& job : sampleWeekJobs()) expected.push_back(calendarLine(job, remind));
    EXPECT_EQ(lines, expected);
  }
  exportTo("out");
  std::vector<std::string> uids;
  const std::vector<std::string> lines = readBack(dir_ / "out", uids);
  std::vector<std::string> expected{"PAGE|SELF-CONTAINED"};
  for (const SampleJob& job : sampleWeekJobs()) expected.push_back(calendarLine(job));
  EXPECT_EQ(lines, expected);

  // A slot keeps its UID in the next export, and no two slots share one.
  ASSERT_EQ(uids.size(), sampleWeekJobs().size());
  std::map<std::string, int> slotOf;
  for (size_t i = 0; i < uids.size(); ++i) {
    EXPECT_TRUE(uids[i].starts_with("slot-" + std::to_string(sampleWeekJobs()[i].slot) + "-"))
        << uids[i];
    slotOf[uids[i]] = sampleWeekJobs()[i].slot;
  }
  EXPECT_EQ(slotOf.size(), uids.size());
  exportTo("out");
  std::vector<std::string> again;
  readBack(dir_ / "out", again);
  EXPECT_EQ(again, uids);
}

// libical reads the same calendar as python3-icalendar: every job an event
// with its reminder at the time set, UIDs the same in the next export.
TEST_F(WeekPage, LibicalReadsEveryJobWithItsReminderAndStableIds) {
  if (kIcalReader.empty())
    GTEST_SKIP() << kAreaNotTested << "libical is not installed (apt-get install libical-dev)";
  std::vector<std::string> uids, again;
  for (const std::string remind : {"07:30", "08:00"}) {
    exportTo(remind == "08:00" ? std::string("out") : "out --remind " + remind);
    const std::vector<std::string> lines =
        readBackThroughLibical(dir_ / "out", remind == "08:00" ? again : uids);
    std::vector<std::string> expected;
    for (const SampleJob& job : sampleWeekJobs()) expected.push_back(calendarLine(job, remind));
    EXPECT_EQ(lines, expected);
  }
  EXPECT_EQ(again, uids);
  EXPECT_EQ(uids.size(), sampleWeekJobs().size());
}

// Long names and descriptions of characters of several bytes, with the
// characters TEXT escapes: every line of the file ends in CR LF and holds at
// most 75 octets, no fold parts a character, and both readers give the texts
// back whole.
TEST_F(WeekPage, LongTextsFoldWithoutPartingACharacter) {
  const std::string name = "\xC3\x85" + std::string("ngstr\xC3\xB6m ") +
                           "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC; J\xC3\xA9r\xC3\xB4me, "
                           "\\ \xF0\x9F\xA7\xB9\xF0\x9F\xA7\xB9";
  ASSERT_LE(name.size(), 43u);
  setMember(5, newMember(name));
  std::string description;
  while (description.size() + 3 <= 135) description += "\xE2\x82\xAC";
  Bytes jobs = readBytes(dir_ / "JOBS2");
  const Bytes text = padded(description, 135);
  std::copy(text.begin(), text.end(), jobs.begin() + 4 * 139);
  writeBytes(dir_ / "JOBS2", jobs);
  exportTo("out");
  const std::string calendar = readText(dir_ / "out" / "WEEK.ICS");
  ASSERT_TRUE(calendar.ends_with("END:VCALENDAR\r\n"));
  size_t lines = 0, folds = 0;
  for (size_t at = 0; at < calendar.size(); ++lines) {
    const size_t end = calendar.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = calendar.substr(at, end - at);
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    if (line.starts_with(" ")) {
      ++folds;
      EXPECT_FALSE(line.size() > 1 && (static_cast<unsigned char>(line[1]) & 0xC0) == 0x80)
          << "a fold parts a character: " << line;
    }
    at = end + 2;
  }
  EXPECT_GT(folds, 4u);
  const std::string summary = description + ": " + name;
  const auto theirs =
      std::count_if(sampleWeekJobs().begin(), sampleWeekJobs().end(),
                    [](const SampleJob& job) { return job.person == 5 && job.job == 5; });
  ASSERT_GT(theirs, 0);
  std::vector<std::string> uids;
  if (!kIcalReader.empty()) {
    const std::vector<std::string> read = readBackThroughLibical(dir_ / "out", uids);
    EXPECT_EQ(std::count_if(
                  read.begin(), read.end(),
                  [&](const std::string& l) { return l.starts_with("VEVENT|" + summary + "|"); }),
              theirs)
        << read.front();
  }
  if (parsersAreThere()) {
    const std::vector<std::string> read = readBack(dir_ / "out", uids);
    EXPECT_EQ(std::count_if(
                  read.begin(), read.end(),
                  [&](const std::string& l) { return l.starts_with("VEVENT|" + summary + "|"); }),
              theirs);
  }
}

// The calendar's events are known by the data set's identity, from its
// security setting: where that cannot be read, no export is written (the
// last one stays whole), rather than one whose events a phone would take for
// new ones.
TEST_F(WeekPage, NoExportWhereTheIdentityOfTheCalendarCannotBeRead) {
  exportTo("out");
  const std::string before = readText(dir_ / "out" / "WEEK.ICS");
  const std::string setting = readText(dir_ / "PLANNER.CFG");
  struct Case {
    const char* what;
    std::function<void()> harm;
  };
  const std::vector<Case> cases{
      {"missing", [&] { fs::remove(dir_ / "PLANNER.CFG"); }},
      {"a folder", [&] { fs::create_directory(dir_ / "PLANNER.CFG"); }},
      {"without its security line", [&] { writeText(dir_ / "PLANNER.CFG", "# nothing\n"); }},
      {"a dangling link", [&] { fs::create_symlink("nowhere", dir_ / "PLANNER.CFG"); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_ / "PLANNER.CFG");
    c.harm();
    const SessionResult r = runCommand("./LEDGER --export out");
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(squeezed(r.errors).find("PLANNER.CFG CANNOT BE READ"), std::string::npos) << r.errors;
    EXPECT_NE(squeezed(r.errors).find("NOTHING HAS BEEN WRITTEN."), std::string::npos) << r.errors;
    EXPECT_EQ(readText(dir_ / "out" / "WEEK.ICS"), before) << c.what;
    const SessionResult dialogue = run("LEDGER", "13\n\n0\n");
    EXPECT_NE(squeezed(dialogue.screen)
                  .find("NO GOOD - THE SECURITY SETTING IN PLANNER.CFG CANNOT BE READ"),
              std::string::npos)
        << c.what << dialogue.screen;
    EXPECT_FALSE(fs::exists(dir_ / "WEEK.ICS")) << c.what;
  }
  fs::remove_all(dir_ / "PLANNER.CFG");
  writeText(dir_ / "PLANNER.CFG", setting);
  exportTo("out");
  // The same identity as before: the same UIDs.
  auto uidsOf = [](const std::string& calendar) {
    std::vector<std::string> uids;
    for (size_t at = calendar.find("\r\nUID:"); at != std::string::npos;
         at = calendar.find("\r\nUID:", at + 1))
      uids.push_back(calendar.substr(at, calendar.find("\r\n", at + 2) - at));
    return uids;
  };
  EXPECT_EQ(uidsOf(readText(dir_ / "out" / "WEEK.ICS")), uidsOf(before));
}

TEST_F(WeekPage, AReminderTimeThatIsNoTimeOfDayIsRefused) {
  for (const char* remind : {"24:00", "8:00", "08:60", "0800", "ab:cd", "08:00:00", ""}) {
    const SessionResult r =
        runCommand(std::string("./LEDGER --export out --remind '") + remind + "'");
    EXPECT_EQ(r.status, 1) << remind;
    EXPECT_NE(squeezed(r.errors).find(
                  "IS NO TIME OF DAY (HH:MM, 00:00 TO 23:59); NOTHING HAS BEEN WRITTEN."),
              std::string::npos)
        << remind << ": " << r.errors;
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << remind;
  }
  const SessionResult r = runCommand("./LEDGER --export out --member 2 --remind 21:05");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(readText(dir_ / "out" / "WEEK.ICS"), "\r\nTRIGGER:PT21H5M\r\n"), 3u);
}

// A line of AWAY.DAT: member `person` away from day `first` to day `last`
// of this week (0 the Sunday before, 8 the Monday after).
std::string awayLine(int person, int first, int last) {
  char line[64];
  std::snprintf(line, sizeof line, "%5d %s %s\n", person, dateInThisWeek(first).c_str(),
                dateInThisWeek(last).c_str());
  return line;
}

// A member's own export leaves out the days they are away (the all-week and
// any-day jobs only where they are away all week); the week's sheet says who
// is away which days, and the share gives each member's days present.
TEST_F(WeekPage, AwayDaysLeaveAMembersOwnFilesAndShowOnTheSheet) {
  // BEA (2) away Thursday and Friday, and from the Saturday before to Monday
  // (her jobs: Monday, Thursday and Sunday); ALEX (1) away Monday to Sunday.
  writeText(dir_ / "AWAY.DAT", awayLine(1, 1, 7) + awayLine(2, -1, 1) + awayLine(2, 4, 5));
  exportTo("out --member 2");
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.CSV"),
            "DAY,DAY NAME,SLOT,JOB,DESCRIPTION,VALUE,PERSON,NAME,ONCE\r\n"
            "7,SUNDAY,601,6,CLEAN THE BATHROOM,15,2,BEA,NO\r\n");
  const std::string text = readText(dir_ / "out" / "WEEK.TXT");
  EXPECT_EQ(occurrences(text, "   AWAY ON THIS DAY.\nDAY TOTAL: 0\n"), 3u) << text;
  const std::string calendar = readText(dir_ / "out" / "WEEK.ICS");
  EXPECT_EQ(occurrences(calendar, "BEGIN:VEVENT"), 1u);
  EXPECT_NE(calendar.find("SUMMARY:CLEAN THE BATHROOM: BEA"), std::string::npos);
  std::string page = readText(dir_ / "out" / "WEEK.HTML");
  EXPECT_EQ(occurrences(page, "<span class=\"away\">AWAY</span>"), 3u);
  EXPECT_EQ(occurrences(page, "<span class=\"box\"></span>"), 1u);
  EXPECT_NE(page.find("<td class=\"member\">2 BEA</td><td class=\"figure\">30</td>"
                      "<td class=\"figure\">5</td><td class=\"figure\">4</td>"),
            std::string::npos);

  // Away all week: no job of the week is theirs, the all-week one neither.
  exportTo("out --member 1");
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.CSV"),
            "DAY,DAY NAME,SLOT,JOB,DESCRIPTION,VALUE,PERSON,NAME,ONCE\r\n");
  EXPECT_NE(readText(dir_ / "out" / "WEEK.TXT").find("   AWAY ALL WEEK.\n"), std::string::npos);
  // Away on Monday alone: Monday's job goes, the all-week one stays.
  writeText(dir_ / "AWAY.DAT", awayLine(1, 1, 1));
  exportTo("out --member 1");
  const std::string csv = readText(dir_ / "out" / "WEEK.CSV");
  EXPECT_EQ(csv.find(",MONDAY,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("8,ALL WEEK LONG,"), std::string::npos) << csv;

  // The week's sheet: each day's heading names who is away, and a list says
  // who is away which days; everybody's files keep every job.
  writeText(dir_ / "AWAY.DAT", awayLine(1, 1, 7) + awayLine(2, -1, 1) + awayLine(2, 4, 5));
  exportTo("out");
  page = readText(dir_ / "out" / "WEEK.HTML");
  EXPECT_EQ(occurrences(page, "<span class=\"away\">AWAY: ALEX, BEA</span>"), 3u);
  EXPECT_EQ(occurrences(page, "<span class=\"away\">AWAY: ALEX</span>"), 4u);
  auto date = [](int day) { return "<span class=\"date\">" + dateInThisWeek(day) + "</span>"; };
  EXPECT_NE(page.find("<li><b>2 BEA</b>: MONDAY " + date(1) + ", THURSDAY " + date(4) +
                      " TO FRIDAY " + date(5) + "</li>"),
            std::string::npos);
  EXPECT_NE(page.find("<li><b>1 ALEX</b>: MONDAY " + date(1) + " TO SUNDAY " + date(7) + "</li>"),
            std::string::npos);
  // A job whose member is away that day says so in its box: BEA's Monday
  // and Thursday, every one of ALEX's (the all-week one too).
  size_t alex = 0;
  for (const SampleJob& job : sampleWeekJobs()) alex += job.person == 1 ? 1 : 0;
  EXPECT_EQ(occurrences(page, "<span class=\"clash\">AWAY THAT DAY</span>") +
                occurrences(page, "<span class=\"clash\">AWAY ALL WEEK</span>"),
            alex + 2);
  EXPECT_EQ(occurrences(page, "<span class=\"clash\">AWAY ALL WEEK</span>"), 1u);
  EXPECT_EQ(occurrences(page, "<span class=\"box\"></span>"), sampleWeekJobs().size());
  EXPECT_NE(page.find("1 ALEX</td><td class=\"figure\">27</td><td class=\"figure\">20</td>"
                      "<td class=\"figure\">0</td>"),
            std::string::npos);
  EXPECT_NE(page.find("3 CHRIS</td><td class=\"figure\">23</td><td class=\"figure\">0</td>"
                      "<td class=\"figure\">7</td>"),
            std::string::npos);
  EXPECT_EQ(occurrences(readText(dir_ / "out" / "WEEK.CSV"), "\r\n"), sampleWeekJobs().size() + 2);

  // A damaged AWAY.DAT: nothing is written, and the report names it.
  const std::string before = readText(dir_ / "out" / "WEEK.HTML");
  writeText(dir_ / "AWAY.DAT", "    2 someday\n");
  const SessionResult r = runCommand("./LEDGER --export out");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("AWAY.DAT"), std::string::npos) << r.errors;
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.HTML"), before);
}

TEST_F(WeekPage, ThePageHoldsEveryJobTotalAndShare) {
  exportTo("out");
  const std::string page = readText(dir_ / "out" / "WEEK.HTML");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(page.find("@page { size: A4 landscape;"), std::string::npos);
  // Each box names the member first, then the job to tick and its value.
  for (const SampleJob& job : sampleWeekJobs()) {
    const std::string who = job.name.empty() ? "<span class=\"who nobody\">NOBODY</span>"
                                             : "<span class=\"who\">" + job.name + "</span>";
    EXPECT_NE(
        page.find("<td>" + who + "<span class=\"job\"><span class=\"box\"></span>" +
                  job.description + "</span><span class=\"value\">VALUE " + number(job.value)),
        std::string::npos)
        << job.description;
  }
  EXPECT_EQ(occurrences(page, "<span class=\"box\"></span>"), sampleWeekJobs().size());
  EXPECT_EQ(occurrences(page, "<span class=\"once\">ONCE</span>"), 2u);
  EXPECT_EQ(occurrences(page, "<span class=\"who nobody\">NOBODY"), 2u);
  std::string totals = "<tr class=\"total\">";
  for (double total : sampleWeekTotals()) totals += "<td>TOTAL " + number(total) + "</td>";
  EXPECT_NE(page.find(totals + "</tr>"), std::string::npos);
  // Columns Monday to Sunday, then all week and any day; no date breaks.
  auto date = [](int day) { return "<span class=\"date\">" + dateInThisWeek(day) + "</span>"; };
  EXPECT_NE(page.find("<th>MONDAY<span>" + date(1) + "</span></th><th>TUESDAY"), std::string::npos);
  EXPECT_NE(page.find("<th>ALL WEEK<span>" + date(1) + " TO " + date(7) +
                      "</span></th><th>ANY DAY<span>BY SUNDAY</span></th></tr></thead>"),
            std::string::npos);
  EXPECT_NE(page.find(".date { white-space: nowrap; }"), std::string::npos);
  for (size_t at = page.find(dateInThisWeek(1), page.find("<body>")); at != std::string::npos;
       at = page.find(dateInThisWeek(1), at + 1))
    EXPECT_TRUE(page.substr(0, at).ends_with("<span class=\"date\">")) << page.substr(at - 40, 60);
  // The share on the calendar and done in the last 7 days (last month's job
  // is not), each figure under a heading that says what it is, the group's
  // averages 22 and 5.
  EXPECT_NE(page.find("ON THE CALENDAR THIS WEEK</th>"), std::string::npos);
  EXPECT_NE(page.find("DONE IN THE LAST 7 DAYS</th>"), std::string::npos);
  for (const char* row : {"1 ALEX</td><td class=\"figure\">27</td><td class=\"figure\">20</td>",
                          "2 BEA</td><td class=\"figure\">30</td><td class=\"figure\">5</td>",
                          "3 CHRIS</td><td class=\"figure\">23</td><td class=\"figure\">0</td>",
                          "4 DANA</td><td class=\"figure\">18</td><td class=\"figure\">0</td>",
                          "5 EMIL</td><td class=\"figure\">12</td><td class=\"figure\">0</td>",
                          "THE GROUP'S AVERAGE</td><td class=\"figure\">22</td>"
                          "<td class=\"figure\">5</td>"})
    EXPECT_NE(page.find(std::string("<td class=\"member\">") + row), std::string::npos) << row;
  EXPECT_EQ(page.find(" / "), std::string::npos);            // no bare "(27 / 20)"
  EXPECT_EQ(occurrences(page, "stroke-dasharray"), 2u * 6);  // two lines a row
}

TEST_F(WeekPage, StoredTextIsEscapedAndShownPrintable) {
  setMember(5, newMember("<script>x</script>\x1b"));
  Bytes jobs = readBytes(dir_ / "JOBS2");
  const Bytes hostile = padded("WATER & \"FEED\" 'EM", 135);
  std::copy(hostile.begin(), hostile.end(), jobs.begin() + 4 * 139);
  writeBytes(dir_ / "JOBS2", jobs);
  exportTo("out");
  const std::string page = readText(dir_ / "out" / "WEEK.HTML");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  EXPECT_EQ(occurrences(page, "&lt;script&gt;x&lt;/script&gt;?"), 3u);  // two jobs, the share
  EXPECT_EQ(occurrences(page, "WATER &amp; &quot;FEED&quot; &#39;EM"), 2u);
  const std::string calendar = readText(dir_ / "out" / "WEEK.ICS");
  EXPECT_NE(calendar.find("SUMMARY:WASH THE DISHES: <script>x</script>?"), std::string::npos);
  // The listing for a printer and the spreadsheet's rows: a title-setting
  // sequence in a name is no command to the printer, nor to the terminal
  // that shows the file (cat WEEK.CSV).
  setMember(5, newMember("\x1b]0;X\x07Y"));
  exportTo("out");
  for (const char* name : {"WEEK.TXT", "WEEK.CSV"}) {
    const std::string listing = readText(dir_ / "out" / name);
    EXPECT_EQ(listing.find_first_of("\x1b\x07"), std::string::npos) << name;
    EXPECT_NE(listing.find("?]0;X?Y"), std::string::npos) << name << ": " << listing;
  }
  if (parsersAreThere()) {
    std::vector<std::string> uids;
    EXPECT_EQ(readBack(dir_ / "out", uids).at(0), "PAGE|SELF-CONTAINED");
  }
}

TEST_F(WeekPage, OneMembersOwnJobsGoToTheirFiles) {
  exportTo("out --member 2");
  const std::string csv = readText(dir_ / "out" / "WEEK.CSV");
  EXPECT_EQ(csv,
            "DAY,DAY NAME,SLOT,JOB,DESCRIPTION,VALUE,PERSON,NAME,ONCE\r\n"
            "1,MONDAY,3,3,SWEEP THE KITCHEN,5,2,BEA,NO\r\n"
            "4,THURSDAY,301,2,WASH THE DISHES,10,2,BEA,NO\r\n"
            "7,SUNDAY,601,6,CLEAN THE BATHROOM,15,2,BEA,NO\r\n");
  const std::string text = readText(dir_ / "out" / "WEEK.TXT");
  EXPECT_TRUE(text.starts_with("THE JOBS OF MEMBER 2 AS OF ")) << text;
  EXPECT_NE(text.find("DAY TOTAL: 10\n"), std::string::npos);
  const std::string calendar = readText(dir_ / "out" / "WEEK.ICS");
  EXPECT_EQ(occurrences(calendar, "BEGIN:VEVENT"), 3u);
  EXPECT_EQ(occurrences(calendar, "\r\nSUMMARY:"), 3u);
  EXPECT_NE(calendar.find("\r\nX-WR-CALNAME:JOBS OF 2 BEA\r\n"), std::string::npos);
  EXPECT_EQ(occurrences(calendar, ": BEA\r\n"), 6u);  // each summary and its reminder
  const std::string page = readText(dir_ / "out" / "WEEK.HTML");
  EXPECT_NE(page.find("<h1>THE JOBS OF 2 BEA, THE WEEK OF"), std::string::npos);
  EXPECT_EQ(occurrences(page, "<span class=\"box\"></span>"), 3u);

  // LEDGER's choice 14 writes the same into MEMBER-2, beside the data set.
  const SessionResult r = run("LEDGER", "14\n2\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("14 WRITES ONE MEMBER'S OWN JOBS TO FILES, FOR THAT MEMBER'S PHONE.\n"),
            std::string::npos);
  EXPECT_NE(r.screen.find(asOnTheScreen("THE WEEK IS WRITTEN TO THE FOLDER " +
                                        (dir_ / "MEMBER-2").string() + ":")),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(readText(dir_ / "MEMBER-2" / "WEEK.CSV"), csv);
  EXPECT_FALSE(fs::exists(dir_ / "WEEK.CSV"));

  struct Case {
    const char* line;
    const char* report;
  };
  for (const Case& c : {Case{"out2 --member 9", "NO MEMBER HAS THE PERSON NUMBER 9"},
                        Case{"out2 --member 1.5", "1.5 IS NO PERSON NUMBER"},
                        Case{"out2 --member BEA", "BEA IS NO PERSON NUMBER"}}) {
    fs::create_directory(dir_ / "out2");
    const SessionResult failed = runCommand(std::string("./LEDGER --export ") + c.line);
    EXPECT_EQ(failed.status, 1) << c.line;
    EXPECT_NE(failed.errors.find(c.report), std::string::npos) << failed.errors;
    EXPECT_TRUE(fs::is_empty(dir_ / "out2")) << c.line;
  }
}

// One start of headless Chromium prints the page; the PDF has one A4
// landscape page with every job, name and total on it. A name of the whole
// 43 bytes stays whole, legible (no smaller than 9 points in the boxes), and
// left of the bars of the members' share.
TEST_F(WeekPage, ABrowserPrintsTheSampleWeekOnOneA4Page) {
  if (const std::string missing = browserMissing(); !missing.empty())
    GTEST_SKIP() << kAreaNotTested << missing;
  const std::string longName = "ALEXANDRA-KATHARINA VON HOHENZOLLERN-BRANDE";
  ASSERT_EQ(longName.size(), 43u);
  setMember(1, newMember(longName));
  exportTo("out");
  if (const std::string failed = printToPdf(); !failed.empty())
    GTEST_SKIP() << kAreaNotTested << "chromium cannot run: " << failed;
  const SessionResult info = runTool("pdfinfo week.pdf");
  ASSERT_EQ(info.status, 0) << info.errors;
  const std::string facts = squeezed(info.screen);
  EXPECT_NE(facts.find("Pages: 1 "), std::string::npos) << info.screen;
  EXPECT_NE(facts.find("x 594.96 pts (A4)"), std::string::npos) << info.screen;  // landscape
  const SessionResult text = runTool("pdftotext -raw week.pdf -");
  ASSERT_EQ(text.status, 0) << text.errors;
  const std::string words = squeezed(text.screen);
  size_t longNames = 0;
  for (const SampleJob& job : sampleWeekJobs()) {
    EXPECT_NE(words.find(job.description), std::string::npos) << job.description << ": " << words;
    if (job.person == 1) ++longNames;
    if (!job.name.empty() && job.person != 1) {
      EXPECT_NE(words.find(job.name), std::string::npos) << job.name;
    }
  }
  // The boxes, the share; a line may end after a hyphen, never inside a word.
  std::string rejoined = words;
  for (size_t at = rejoined.find("- "); at != std::string::npos; at = rejoined.find("- ", at))
    rejoined.erase(at + 1, 1);
  EXPECT_EQ(occurrences(rejoined, longName), longNames + 1) << words;
  for (double total : sampleWeekTotals())
    EXPECT_NE(words.find("TOTAL " + number(total)), std::string::npos) << total;
  EXPECT_EQ(words.find(" / "), std::string::npos);

  // Where the words stand: the name's in the share end left of the bars'
  // column (headed "THE GROUP'S AVERAGES DASHED"), and in the boxes they are
  // at least 9 points high.
  struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
  };
  std::vector<Word> placed;
  std::istringstream boxes(runTool("pdftotext -bbox week.pdf -").screen);
  for (std::string line; std::getline(boxes, line);) {
    Word word{};
    char found[256] = {};
    if (std::sscanf(line.c_str(),
                    " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]",
                    &word.xMin, &word.yMin, &word.xMax, &word.yMax, found) == 5) {
      word.text = found;
      placed.push_back(word);
    }
  }
  // The heading of the bars' column, the topmost "THE GROUP'S" (the other is
  // the average's row).
  double barsLeft = 0, shareTop = 0;
  for (size_t i = 0; i + 1 < placed.size(); ++i)
    if (placed[i].text == "THE" && placed[i + 1].text == "GROUP&apos;S" &&
        placed[i].yMin == placed[i + 1].yMin && (barsLeft == 0 || placed[i].yMin < shareTop)) {
      barsLeft = placed[i].xMin;
      shareTop = placed[i].yMax;
    }
  ASSERT_GT(barsLeft, 0) << "no heading of the bars";
  size_t inShare = 0, inBoxes = 0;
  for (const Word& word : placed) {
    if (word.text != "VON" && word.text.find("HOHENZOLLERN") == std::string::npos) continue;
    if (word.yMin > shareTop) {
      ++inShare;
      EXPECT_LT(word.xMax, barsLeft) << word.text << " runs into the bars";
    } else {
      ++inBoxes;
      EXPECT_GE(word.yMax - word.yMin, 9.0) << word.text;
    }
  }
  EXPECT_GE(inShare, 2u);
  EXPECT_GE(inBoxes, 2 * longNames);
  // For the README: JOBSHARE_SCREENSHOT=FILE.png keeps a picture of the page.
  if (const char* shot = std::getenv("JOBSHARE_SCREENSHOT"))
    runTool("timeout 60 chromium " + browserFlags() +
            " --window-size=1400,900 --screenshot=" + shot + " " + pageUrl() + " >/dev/null 2>&1");
}

// A full week goes on over further pages, each with the days' headings above
// its jobs, and the totals close the last.
TEST_F(WeekPage, AFullWeekGoesOnOverPagesThatEachHeadTheirColumns) {
  if (const std::string missing = browserMissing(); !missing.empty())
    GTEST_SKIP() << kAreaNotTested << missing;
  Bytes calendar = readBytes(dir_ / "DATA4");
  for (size_t slot = 2; slot <= 900; ++slot) {
    const Bytes job{0x00,
                    0x00,
                    0x00,
                    0x81,
                    static_cast<std::uint8_t>(2 + slot % 6),
                    0x00,
                    static_cast<std::uint8_t>(1 + slot % 5),
                    0x00,
                    0xFF,
                    0x7F};
    std::copy(job.begin(), job.end(), calendar.begin() + static_cast<long>((slot - 1) * 10));
  }
  writeBytes(dir_ / "DATA4", calendar);
  writeText(dir_ / "DATA3",
            " 0  100  99  200  100  300  100  400  100  500  100  600  100  700  100  800  100 "
            " 900  100 \r\n");
  exportTo("out");
  if (const std::string failed = printToPdf(); !failed.empty())
    GTEST_SKIP() << kAreaNotTested << "chromium cannot run: " << failed;
  const std::string facts = squeezed(runTool("pdfinfo week.pdf").screen);
  const size_t at = facts.find("Pages: ");
  ASSERT_NE(at, std::string::npos) << facts;
  const int pages = std::stoi(facts.substr(at + 7));
  EXPECT_GE(pages, 3);
  // The chart's pages, up to the one its totals close; the share after them
  // (on a page of its own where it does not fit below the totals).
  bool totalsSeen = false;
  for (int page = 1; page <= pages; ++page) {
    const std::string n = std::to_string(page);
    const std::string words =
        squeezed(runTool("pdftotext -raw -f " + n + " -l " + n + " week.pdf -").screen);
    const bool share = words.find("THE MEMBERS' SHARE") != std::string::npos;
    EXPECT_TRUE(!share || totalsSeen || words.find("TOTAL 99") != std::string::npos)
        << "the share before the chart's end, page " << page;
    if (!totalsSeen) {
      for (const char* heading : {"MONDAY", "TUESDAY", "SUNDAY", "ALL WEEK", "ANY DAY BY SUNDAY"})
        EXPECT_NE(words.find(heading), std::string::npos) << "page " << page << ": " << heading;
    }
    const bool totals = words.find("TOTAL 99") != std::string::npos;
    EXPECT_FALSE(totals && totalsSeen) << "page " << page;
    if (totalsSeen) {
      EXPECT_TRUE(share) << "page " << page << " after the chart";
    }
    totalsSeen = totalsSeen || totals;
  }
  EXPECT_TRUE(totalsSeen);
}

}  // namespace
