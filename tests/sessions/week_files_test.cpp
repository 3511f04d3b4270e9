// LEDGER writes the week to WEEK.TXT and WEEK.CSV: for a printer and a
// spreadsheet, byte for byte, by its dialogue and by `LEDGER --export FOLDER`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "support/programs_fixture.h"
#include "support/sample_week.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// The lines of each day that has no jobs yet (Wednesday onwards).
std::string emptyDay(const std::string& name, int first) {
  return name + ", SLOTS " + std::to_string(first) + " TO " + std::to_string(first + 99) +
         "\n"
         " SLOT   JOB  DESCRIPTION                   VALUE  PERSON NAME          ONCE\n"
         "   NO JOBS ON THIS DAY YET.\n"
         "DAY TOTAL: 0\n";
}

const std::string kWeekText =
    "\n"
    "MONDAY, SLOTS 1 TO 100\n"
    " SLOT   JOB  DESCRIPTION                   VALUE  PERSON NAME          ONCE\n"
    "    1     1  NO JOB                            0  NOBODY\n"
    "DAY TOTAL: 0\n"
    "\n"
    "TUESDAY, SLOTS 101 TO 200\n"
    " SLOT   JOB  DESCRIPTION                   VALUE  PERSON NAME          ONCE\n"
    "  101     2  WASH THE DISHES                  10       3 CHRIS         ONCE\n"
    "  102     3  SWEEP, THEN \"MOP\"                 5  NOBODY\n"
    "  103     4  TAKE OUT THE RUBBISH              3       1 ALEX\n"
    "  104     9  (NOT ON THE JOB ROSTER)       0.375       9 (UNKNOWN)\n"
    "DAY TOTAL: 18.375\n"
    "\n" +
    emptyDay("WEDNESDAY", 201) + "\n" + emptyDay("THURSDAY", 301) + "\n" + emptyDay("FRIDAY", 401) +
    "\n" + emptyDay("SATURDAY", 501) + "\n" + emptyDay("SUNDAY", 601) + "\n" +
    emptyDay("ALL WEEK LONG", 701) + "\n" + emptyDay("ANY DAY OF THE WEEK", 801);

const std::string kWeekCsv =
    "DAY,DAY NAME,SLOT,JOB,DESCRIPTION,VALUE,PERSON,NAME,ONCE\r\n"
    "1,MONDAY,1,1,NO JOB,0,,,NO\r\n"
    "2,TUESDAY,101,2,WASH THE DISHES,10,3,CHRIS,YES\r\n"
    "2,TUESDAY,102,3,\"SWEEP, THEN \"\"MOP\"\"\",5,,,NO\r\n"
    "2,TUESDAY,103,4,TAKE OUT THE RUBBISH,3,1,ALEX,NO\r\n"
    "2,TUESDAY,104,9,,0.375,9,,NO\r\n";

// The title line that heads every page: the moment, then the page number at
// column 80.
bool isTitle(const std::string& line) {
  const std::string lead = "THE PUBLIC RECORD: THE WEEKLY CALENDAR AS OF ";
  const std::string moment = "DDDD-DD-DD DD:DD:DD";
  if (line.size() != 80 || !line.starts_with(lead)) return false;
  for (size_t i = 0; i < moment.size(); ++i) {
    const char c = line[lead.size() + i];
    if (moment[i] == 'D' ? !std::isdigit(static_cast<unsigned char>(c)) : c != moment[i])
      return false;
  }
  const size_t page = line.rfind(" PAGE ");
  if (page == std::string::npos || page < lead.size() + moment.size()) return false;
  for (size_t i = lead.size() + moment.size(); i < page; ++i)
    if (line[i] != ' ') return false;
  for (size_t i = page + 6; i < line.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  return page + 6 < line.size();
}

std::vector<std::string> linesOf(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> pagesOf(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  pages.push_back(text.substr(start));
  return pages;
}

class WeekSession : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    calendar_ = readBytes(dir_ / "DATA4");
    // Tuesday: job 2 for CHRIS once only, job 3 (its description with a comma
    // and quotes) for nobody, job 4 for ALEX, and a slot naming a job and a
    // person the rosters do not have.
    setSlot(101, {0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0x03, 0x00, 0xFE, 0x7F});
    setSlot(102, {0x00, 0x00, 0x20, 0x83, 0x03, 0x00, 0xFF, 0x7F, 0xFF, 0x7F});
    setSlot(103, {0x00, 0x00, 0x40, 0x82, 0x04, 0x00, 0x01, 0x00, 0xFF, 0x7F});
    setSlot(104, {0x00, 0x00, 0x40, 0x7F, 0x09, 0x00, 0x09, 0x00, 0xFF, 0x7F});
    Bytes jobs = readBytes(dir_ / "JOBS2");
    const Bytes sweep = padded("SWEEP, THEN \"MOP\"", 135);
    std::copy(sweep.begin(), sweep.end(), jobs.begin() + 2 * 139);
    writeBytes(dir_ / "JOBS2", jobs);
    writeText(dir_ / "DATA3",
              " 7  1  0  104  18.375  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  }
  void setSlot(size_t slot, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), calendar_.begin() + static_cast<long>((slot - 1) * 10));
    writeBytes(dir_ / "DATA4", calendar_);
  }
  // WEEK.TXT with its title line checked and taken off.
  std::string weekTextAfterTitle(const fs::path& folder) {
    const std::string text = readText(folder / "WEEK.TXT");
    const size_t end = text.find('\n');
    EXPECT_TRUE(isTitle(text.substr(0, end))) << text.substr(0, end);
    EXPECT_EQ(end, 80u);
    return text.substr(end + 1);
  }
  Bytes calendar_;
};

TEST_F(WeekSession, TheWeekIsWrittenForAPrinterAndASpreadsheetByteForByte) {
  SessionResult r = run("LEDGER", "13\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find(
                asOnTheScreen("THE WEEK IS WRITTEN TO THE FOLDER " + dir_.path().string() + ":\n") +
                "   WEEK.TXT   FOR A PRINTER\n"
                "   WEEK.CSV   FOR A SPREADSHEET\n"
                "   WEEK.HTML  A CHART TO OPEN IN A BROWSER AND PRINT\n"
                "   WEEK.ICS   FOR A CALENDAR OR A PHONE\n"),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(r.screen.ends_with("(0 TO QUIT)? " + kStartedStart));
  EXPECT_EQ(weekTextAfterTitle(dir_.path()), kWeekText);
  EXPECT_EQ(readText(dir_ / "WEEK.CSV"), kWeekCsv);
  EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar_);  // it only reads
}

TEST_F(WeekSession, ASpreadsheetReadsTheRowsAsTheyAre) {
  if (runCommand("command -v python3").status != 0) GTEST_SKIP() << "no python3";
  ASSERT_EQ(run("LEDGER", "13\n\n0\n").status, 0);
  writeText(dir_ / "read.py",
            "import csv\n"
            "with open('WEEK.CSV', newline='') as f:\n"
            "    for row in csv.reader(f):\n"
            "        print('|'.join(row))\n");
  SessionResult r = runCommand("python3 read.py");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen,
            "DAY|DAY NAME|SLOT|JOB|DESCRIPTION|VALUE|PERSON|NAME|ONCE\n"
            "1|MONDAY|1|1|NO JOB|0|||NO\n"
            "2|TUESDAY|101|2|WASH THE DISHES|10|3|CHRIS|YES\n"
            "2|TUESDAY|102|3|SWEEP, THEN \"MOP\"|5|||NO\n"
            "2|TUESDAY|103|4|TAKE OUT THE RUBBISH|3|1|ALEX|NO\n"
            "2|TUESDAY|104|9||0.375|9||NO\n");
}

TEST_F(WeekSession, TheExportWithoutADialogueWritesTheSameFilesAndNamesThem) {
  fs::create_directory(dir_ / "out");
  SessionResult r = runCommand("./LEDGER --export out");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string out = (dir_ / "out").string();
  EXPECT_EQ(r.screen, asOnTheScreen("THE WEEK IS WRITTEN TO " + out +
                                    ": WEEK.TXT, WEEK.CSV, WEEK.HTML AND WEEK.ICS.\n"));
  EXPECT_EQ(weekTextAfterTitle(dir_ / "out"), kWeekText);
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.CSV"), kWeekCsv);

  // Written again over the old files, each one replaced whole.
  writeText(dir_ / "out" / "WEEK.CSV", "OLD");
  ASSERT_EQ(runCommand("./LEDGER --export out").status, 0);
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.CSV"), kWeekCsv);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_ / "out"))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"WEEK.CSV", "WEEK.HTML", "WEEK.ICS", "WEEK.TXT"}));
}

// The error report names a folder of any length in lines that fit the screen
// (the session runner checks every line).
TEST_F(WeekSession, AFailureInALongFolderIsReportedWithinTheScreen) {
  const std::string folder = std::string(70, 'F');
  fs::create_directories(dir_ / folder / "WEEK.TXT");  // a folder where the file goes
  SessionResult r = runCommand("./LEDGER --export " + folder);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen, "");
  EXPECT_NE(r.errors.find("(ERROR "), std::string::npos) << r.errors;
  std::string joined = r.errors;
  std::erase(joined, '\n');
  EXPECT_NE(joined.find(folder + "/WEEK.TXT"), std::string::npos) << r.errors;
}

TEST_F(WeekSession, AnExportThatCannotBeMadeSaysWhyAndWritesNothing) {
  struct Case {
    const char* command;
    const char* report;  // on standard error, where cron looks for failures
  };
  const Case cases[] = {
      {"./LEDGER --export nothere",
       "NO GOOD - THERE IS NO FOLDER nothere; NOTHING HAS BEEN WRITTEN."},
      {"./LEDGER --export DATA3", "NO GOOD - THERE IS NO FOLDER DATA3"},
      {"./LEDGER --export /proc", "?FILE NOT FOUND (ERROR 53) IN /proc/WEEK.TXT"},
      {"echo 1 2 3 > DATA3 && ./LEDGER --export .", "?DAMAGED FILE (ERROR 72) IN DATA3"},
      {"rm JOBS2 && ./LEDGER --export .", "NO GOOD - THERE IS NO DATA SET IN THIS FOLDER"},
  };
  for (const Case& c : cases) {
    SessionResult r = runCommand(c.command);
    EXPECT_EQ(r.status, 1) << c.command;
    EXPECT_EQ(r.screen, "") << c.command;
    EXPECT_NE(asOneLine(r.errors).find(c.report), std::string::npos)
        << c.command << ": " << r.screen << r.errors;
    EXPECT_FALSE(fs::exists(dir_ / "WEEK.TXT")) << c.command;
    EXPECT_FALSE(fs::exists(dir_ / "WEEK.CSV")) << c.command;
  }
}

// Long lists: pages of at most 60 lines of at most 80 columns, a day that fits
// on a page never split across two, a longer one going on under its heading.
TEST_F(WeekSession, PagesHoldSixtyLinesAndADayThatFitsStaysOnOnePage) {
  const Bytes job5{0x00, 0x00, 0x00, 0x82, 0x05, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
  for (size_t slot = 101; slot <= 140; ++slot) setSlot(slot, job5);  // Tuesday: 40
  for (size_t slot = 201; slot <= 230; ++slot) setSlot(slot, job5);  // Wednesday: 30
  for (size_t slot = 401; slot <= 480; ++slot) setSlot(slot, job5);  // Friday: 80
  writeText(dir_ / "DATA3",
            " 0  1  0  140  80  230  60  300  0  480  160  500  0  600  0  700  0  800  0 \r\n");
  ASSERT_EQ(runCommand("./LEDGER --export .").status, 0);

  const std::vector<std::string> pages = pagesOf(readText(dir_ / "WEEK.TXT"));
  ASSERT_EQ(pages.size(), 4u);
  std::map<std::string, std::vector<size_t>> pagesOfDay;  // where each day's lines stand
  size_t csvRows = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::vector<std::string> lines = linesOf(pages[p]);
    EXPECT_LE(lines.size(), 60u) << "page " << p + 1;
    EXPECT_TRUE(isTitle(lines.at(0))) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("PAGE " + std::to_string(p + 1)));
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << line;
      if (line.find(", SLOTS ") != std::string::npos)
        pagesOfDay[line.substr(0, line.find(','))].push_back(p + 1);
      if (line.find("WATER THE PLANTS") != std::string::npos) ++csvRows;
    }
  }
  EXPECT_EQ(csvRows, 150u);
  // Monday and Tuesday (48 lines with the title) on page 1; Wednesday does not
  // fit beside them; Friday (83 lines) starts a page of its own and goes on to
  // the next, where the rest of the week follows it.
  EXPECT_EQ(pagesOfDay["MONDAY"], (std::vector<size_t>{1}));
  EXPECT_EQ(pagesOfDay["TUESDAY"], (std::vector<size_t>{1}));
  EXPECT_EQ(pagesOfDay["WEDNESDAY"], (std::vector<size_t>{2}));
  EXPECT_EQ(pagesOfDay["THURSDAY"], (std::vector<size_t>{2}));
  EXPECT_EQ(pagesOfDay["FRIDAY"], (std::vector<size_t>{3, 4}));
  EXPECT_EQ(pagesOfDay["SATURDAY"], (std::vector<size_t>{4}));
  EXPECT_EQ(pagesOfDay["ANY DAY OF THE WEEK"], (std::vector<size_t>{4}));
  EXPECT_NE(pages[3].find("FRIDAY, SLOTS 401 TO 500 (CONTINUED)\n"
                          " SLOT   JOB  DESCRIPTION"),
            std::string::npos);
  EXPECT_EQ(occurrences(readText(dir_ / "WEEK.CSV"), ",WATER THE PLANTS,2,,,NO\r\n"), 150u);
}

}  // namespace

namespace {

// A full calendar: every day's block full and day 9 to slot 3,000 (with
// JOBSHARE_LONG=1 to the cap, 32,766), with descriptions of 60 characters.
// The week files are far beyond 64 KiB, and a second export into the same
// folder replaces them as the first made them: they are written, never read
// back.
TEST_F(WeekSession, AFullCalendarExportsAgainAndAgainIntoTheSameFolder) {
  const int last = longVariant() ? 32766 : 3000;
  const std::string anyDayTotal = std::to_string(last - 800);
  const std::string description(60, 'D');
  Bytes jobs = readBytes(dir_ / "JOBS2");
  for (size_t job = 2; job <= 7; ++job) {
    const Bytes text = padded(description.substr(0, 59) + std::to_string(job), 135);
    std::copy(text.begin(), text.end(), jobs.begin() + static_cast<long>((job - 1) * 139));
  }
  writeBytes(dir_ / "JOBS2", jobs);
  Bytes calendar;
  for (int slot = 1; slot <= last; ++slot) {
    const Bytes blank = kBlankSlot;
    if (slot == 1) {
      append(calendar, blank);
      continue;
    }
    // Value 1, jobs 2 to 7 and members 1 to 5 in turn.
    append(calendar, {0x00, 0x00, 0x00, 0x81, static_cast<std::uint8_t>(2 + slot % 6), 0x00,
                      static_cast<std::uint8_t>(1 + slot % 5), 0x00, 0xFF, 0x7F});
  }
  writeBytes(dir_ / "DATA4", calendar);
  writeText(dir_ / "DATA3",
            " 0  100  99  200  100  300  100  400  100  500  100  600  100  700  100  800  100 "
            " " +
                std::to_string(last) + "  " + anyDayTotal + " \r\n");
  fs::create_directory(dir_ / "out");
  std::string first;
  for (int round = 1; round <= 2; ++round) {
    const SessionResult r = runCommand("./LEDGER --export out");
    ASSERT_EQ(r.status, 0) << "export " << round << ": " << r.errors;
    const std::string csv = readText(dir_ / "out" / "WEEK.CSV");
    EXPECT_GT(csv.size(), 4u * 65536);
    EXPECT_EQ(occurrences(csv, "\r\n"), static_cast<size_t>(last) + 1);  // a header, each slot
    if (round == 2) {
      EXPECT_EQ(csv, first);
    }
    first = csv;
    const std::string text = readText(dir_ / "out" / "WEEK.TXT");
    EXPECT_TRUE(text.ends_with("DAY TOTAL: " + anyDayTotal + "\n"));
    EXPECT_EQ(occurrences(readText(dir_ / "out" / "WEEK.HTML"), "<span class=\"box\">"),
              static_cast<size_t>(last) - 1);
    const std::string events = readText(dir_ / "out" / "WEEK.ICS");
    EXPECT_EQ(occurrences(events, "BEGIN:VEVENT"), static_cast<size_t>(last) - 1);
    EXPECT_EQ(occurrences(events, "ANY DAY OF THE WEEK"), static_cast<size_t>(last) - 800);
  }
  // One member's own: the rows of the whole week that name them and that
  // their schedule list points at, as SIGNON offers them; the calendar's
  // other slots in their name are none of theirs to do.
  std::vector<std::pair<int, int>> listed;
  for (int slot = 2; slot <= last && listed.size() < 11; ++slot)
    if (1 + slot % 5 == 3 && slot % 3 == 0) listed.push_back({2 + slot % 6, slot});
  writeScheduleList(dir_.path(), 3, listed);
  const SessionResult r = runCommand("./LEDGER --export out --member 3");
  ASSERT_EQ(r.status, 0) << r.errors;
  std::string theirs;
  std::istringstream rows(first);
  for (std::string row; std::getline(rows, row);) {
    const bool listedRow = std::any_of(listed.begin(), listed.end(), [&](const auto& entry) {
      return row.find("," + std::to_string(entry.second) + "," + std::to_string(entry.first) +
                      ",") != std::string::npos;
    });
    if (theirs.empty() || (listedRow && row.find(",3,CHRIS,") != std::string::npos))
      theirs += row + "\n";
  }
  EXPECT_EQ(occurrences(theirs, "\n"), listed.size() + 1);
  EXPECT_EQ(readText(dir_ / "out" / "WEEK.CSV"), theirs);
}

}  // namespace
