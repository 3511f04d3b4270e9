// The week as a chart to print (WEEK.HTML) and as a calendar (WEEK.ICS), read
// back by parsers and a browser of their own: html5lib's strict parser,
// python3-icalendar, and headless Chromium printing the page to PDF. Where
// one of them is missing the test says so and is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
  if (kIcalReader.empty()) GTEST_SKIP() << "libical is not installed (apt-get install libical-dev)";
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

TEST_F(WeekPage, ThePageHoldsEveryJobTotalAndShare) {
  exportTo("out");
  const std::string page = readText(dir_ / "out" / "WEEK.HTML");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(page.find("@page { size: A4 landscape;"), std::string::npos);
  for (const SampleJob& job : sampleWeekJobs()) {
    EXPECT_NE(page.find("<span class=\"box\"></span>" + job.description +
                        " <span class=\"value\">" + number(job.value) + "</span>"),
              std::string::npos)
        << job.description;
  }
  EXPECT_EQ(occurrences(page, "<span class=\"box\"></span>"), sampleWeekJobs().size());
  EXPECT_EQ(occurrences(page, "<span class=\"once\">ONCE</span>"), 2u);
  EXPECT_EQ(occurrences(page, "<span class=\"who\">NOBODY"), 2u);
  std::string totals = "<tr class=\"total\">";
  for (double total : sampleWeekTotals()) totals += "<td>TOTAL " + number(total) + "</td>";
  EXPECT_NE(page.find(totals + "</tr>"), std::string::npos);
  // Columns Monday to Sunday, then all week and any day.
  EXPECT_NE(page.find("<th>MONDAY<span>" + dateInThisWeek(1) + "</span></th><th>TUESDAY"),
            std::string::npos);
  EXPECT_NE(page.find("<th>ALL WEEK<span>" + dateInThisWeek(1) + " TO " + dateInThisWeek(7) +
                      "</span></th><th>ANY DAY<span>BY SUNDAY</span></th></tr></thead>"),
            std::string::npos);
  // The share on the calendar and done in the last 7 days (last month's job
  // is not), the group's averages 22 and 5.
  for (const char* bar : {">1 ALEX</text>", ">27 / 20</text>", ">2 BEA</text>", ">30 / 5</text>",
                          ">23 / 0</text>", ">18 / 0</text>", ">12 / 0</text>", "(22 / 5)"})
    EXPECT_NE(page.find(bar), std::string::npos) << bar;
  EXPECT_EQ(occurrences(page, "stroke-dasharray"), 2u);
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
  // The listing for a printer: a title-setting sequence in a name is no
  // command to the printer or the terminal that shows the file.
  setMember(5, newMember("\x1b]0;X\x07Y"));
  exportTo("out");
  const std::string listing = readText(dir_ / "out" / "WEEK.TXT");
  EXPECT_EQ(listing.find_first_of("\x1b\x07"), std::string::npos);
  EXPECT_NE(listing.find("?]0;X?Y"), std::string::npos) << listing;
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
// landscape page with every job, name and total on it.
TEST_F(WeekPage, ABrowserPrintsTheSampleWeekOnOneA4Page) {
  if (const std::string missing = browserMissing(); !missing.empty())
    GTEST_SKIP() << kAreaNotTested << missing;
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
  for (const SampleJob& job : sampleWeekJobs()) {
    EXPECT_NE(words.find(job.description), std::string::npos) << job.description << ": " << words;
    if (!job.name.empty()) {
      EXPECT_NE(words.find(job.name), std::string::npos) << job.name;
    }
  }
  for (double total : sampleWeekTotals())
    EXPECT_NE(words.find("TOTAL " + number(total)), std::string::npos) << total;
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
  for (int page = 1; page <= pages; ++page) {
    const std::string n = std::to_string(page);
    const std::string words =
        squeezed(runTool("pdftotext -raw -f " + n + " -l " + n + " week.pdf -").screen);
    for (const char* heading : {"MONDAY", "TUESDAY", "SUNDAY", "ALL WEEK", "ANY DAY BY SUNDAY"})
      EXPECT_NE(words.find(heading), std::string::npos) << "page " << page << ": " << heading;
    EXPECT_EQ(words.find("TOTAL 99") != std::string::npos, page == pages) << "page " << page;
  }
}

}  // namespace
