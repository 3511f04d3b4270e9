// WEEK.TXT's pages at their bound: a day that just fills a page stays on it,
// one a line longer goes whole to the next page, and only a day longer than
// a page is split.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// Each page's lines, and the pages each day's heading stands on.
struct Pages {
  std::vector<size_t> lineCounts;
  std::map<std::string, std::vector<size_t>> daysOn;
};

Pages pagesOf(const std::string& text) {
  Pages pages;
  std::istringstream in(text);
  pages.lineCounts.push_back(0);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("\f")) {
      pages.lineCounts.push_back(0);
      line.erase(0, 1);
    }
    ++pages.lineCounts.back();
    if (line.find(", SLOTS ") != std::string::npos)
      pages.daysOn[line.substr(0, line.find(','))].push_back(pages.lineCounts.size());
  }
  return pages;
}

class WeekPagesSession : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }
  // Tuesday with `jobs` jobs: its block is a blank line, its two heading
  // lines, a line a job and its total; the page title and a blank line and
  // Monday (one slot) take 6 lines before it.
  Pages exportWithTuesday(size_t jobs) {
    Bytes calendar = readBytes(dir_ / "DATA4");
    const Bytes job5{0x00, 0x00, 0x00, 0x82, 0x05, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
    for (size_t slot = 101; slot < 101 + jobs; ++slot)
      std::copy(job5.begin(), job5.end(), calendar.begin() + static_cast<long>((slot - 1) * 10));
    writeBytes(dir_ / "DATA4", calendar);
    writeText(dir_ / "DATA3", " 0  1  0  " + std::to_string(100 + jobs) + "  " +
                                  std::to_string(2 * jobs) +
                                  "  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
    EXPECT_EQ(runCommand("./LEDGER --export .").status, 0);
    return pagesOf(readText(dir_ / "WEEK.TXT"));
  }
};

TEST_F(WeekPagesSession, ADayThatFillsAPageExactlyStaysAndOneLineMoreMovesWhole) {
  struct Case {
    size_t jobs;
    std::vector<size_t> tuesdayOn;
    size_t firstPageLines;
  };
  const Case cases[] = {
      {49, {1}, 59},    // a line to spare
      {50, {1}, 60},    // the page exactly full
      {51, {2}, 6},     // one line too many: the whole day to the next page
      {55, {2}, 6},     // alone, it fills page 2 exactly
      {56, {2, 3}, 6},  // longer than a page: split, and only then
  };
  for (const Case& c : cases) {
    const Pages pages = exportWithTuesday(c.jobs);
    EXPECT_EQ(pages.daysOn.at("TUESDAY"), c.tuesdayOn) << c.jobs;
    EXPECT_EQ(pages.lineCounts.at(0), c.firstPageLines) << c.jobs;
    EXPECT_EQ(pages.daysOn.at("MONDAY"), std::vector<size_t>{1}) << c.jobs;
    for (size_t lines : pages.lineCounts) EXPECT_LE(lines, 60u) << c.jobs;
    if (c.jobs == 55) {
      EXPECT_EQ(pages.lineCounts.at(1), 60u);
    }
  }
}

}  // namespace
