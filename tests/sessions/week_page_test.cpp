// The week as a chart to print (WEEK.HTML) and as a calendar (WEEK.ICS), read
// back by parsers and a browser of their own: html5lib's strict parser,
// python3-icalendar, and headless Chromium printing the page to PDF. Where
// one of them is missing the test says so and is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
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

// The line the check prints for a job, without its UID.
std::string calendarLine(const SampleJob& job) {
  const std::string who = job.name.empty() ? "NOBODY" : job.name;
  const std::string what = job.description + ": " + who + "|VALUE " + number(job.value) +
                           ", SLOT " + std::to_string(job.slot) +
                           (job.once ? ", ONCE ONLY" : ", EVERY WEEK");
  const std::string rule = job.once ? "-" : "FREQ=WEEKLY";
  if (job.day == 9)
    return "VTODO|" + what + "|" + dateInThisWeek(1) + "|-|" + dateInThisWeek(7) + "|" + rule;
  const int first = job.day == 8 ? 1 : job.day;
  const int end = job.day == 8 ? 8 : job.day + 1;
  return "VEVENT|" + what + "|" + dateInThisWeek(first) + "|" + dateInThisWeek(end) + "|-|" + rule;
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
    const SessionResult r = runTool(kCheck + " " + folder.string());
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
  EXPECT_EQ(occurrences(calendar, ": BEA\r\n"), 3u);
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
