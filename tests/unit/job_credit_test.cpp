// The line kinds of HISTORY.CSV past a member's own report (done by another,
// a once-only job, taken back, skipped), as written and read back, and what
// each counts for: the one reading every reader of the history shares.
#include "datafiles/job_credit.h"

#include <gtest/gtest.h>

#include <map>

#include "datafiles/csv.h"
#include "datafiles/job_history.h"

namespace {

// Checks the form of the history's lines and what they add up to, by sending records out through
// df::historyLine and back in through df::parseHistory. The helper line() builds the records, and
// kHeader goes before their text as in a whole file. Lines damaged by hand take the reading half
// alone and must be counted as skipped. The last test sums one text twice, from its raw CSV fields
// and through df::creditOf, and both must agree for each member.
const std::string kHeader = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n";

df::JobDone line(const char* at, float member, const char* name, float value, df::LineKind kind,
                 float forMember, const char* forName, const char* report = "") {
  // Job number, description and slot are fixed, so cases differ only in who, when, how much and
  // which kind.
  df::JobDone done{at, member, name, 3, "SWEEP", 102, value};
  done.kind = kind;
  done.forMember = forMember;
  done.forName = forName;
  done.report = report;
  return done;
}

TEST(JobCredit, EachKindIsWrittenAndReadBackAsItWas) {
  using df::LineKind;
  // A member's own plain report keeps the header's seven fields. The others add four, for eleven:
  // kind, owner's number, owner's name and the report's moment, an empty last field when there is
  // none.
  const std::pair<df::JobDone, std::string> cases[] = {
      {line("2027-01-04T09:00:00", 2, "BEA", 5, LineKind::Done, 0, ""),
       "2027-01-04T09:00:00,2,BEA,3,SWEEP,102,5\r\n"},
      {line("2027-01-04T09:00:00", 3, "CHRIS", 5, LineKind::Done, 2, "BEA"),
       "2027-01-04T09:00:00,3,CHRIS,3,SWEEP,102,5,DONE,2,BEA,\r\n"},
      {line("2027-01-04T09:00:00", 2, "BEA", 5, LineKind::DoneOnce, 2, "BEA"),
       "2027-01-04T09:00:00,2,BEA,3,SWEEP,102,5,DONE ONCE,2,BEA,\r\n"},
      {line("2027-01-04T09:30:00", 3, "CHRIS", -5, LineKind::TakenBack, 2, "-BEA",
            "2027-01-04T09:00:00"),
       "2027-01-04T09:30:00,3,CHRIS,3,SWEEP,102,-5,TAKEN BACK,2,'-BEA,2027-01-04T09:00:00\r\n"},
      {line("2027-01-04T10:00:00", 2, "BEA", 0, LineKind::Skipped, 2, "BEA"),
       "2027-01-04T10:00:00,2,BEA,3,SWEEP,102,0,SKIPPED,2,BEA,\r\n"},
  };
  for (const auto& [done, written] : cases) {
    EXPECT_EQ(df::historyLine(done), written);
    const df::History read = df::parseHistory(kHeader + written);
    ASSERT_EQ(read.jobs.size(), 1u) << written;
    const df::JobDone& back = read.jobs[0];
    EXPECT_EQ(back.kind, done.kind) << written;
    EXPECT_EQ(df::ownerOf(back), df::ownerOf(done)) << written;
    EXPECT_EQ(back.forName, done.forName) << written;
    EXPECT_EQ(back.report, done.report) << written;
    EXPECT_EQ(back.value, done.value) << written;
  }
}

TEST(JobCredit, ALineOfNoKnownFormIsSkipped) {
  // Each line breaks one rule, in this order: unknown kind, owner 0, owner not a number, take-back
  // without its report, report that is no moment, report on a kind that takes none, ten fields
  // where eleven are due.
  const char* const damaged[] = {
      "2027-01-04T09:00:00,3,C,3,S,102,5,DONE BY,2,BEA,\r\n",
      "2027-01-04T09:00:00,3,C,3,S,102,5,DONE,0,BEA,\r\n",
      "2027-01-04T09:00:00,3,C,3,S,102,5,DONE,X,BEA,\r\n",
      "2027-01-04T09:00:00,3,C,3,S,102,-5,TAKEN BACK,2,BEA,\r\n",
      "2027-01-04T09:00:00,3,C,3,S,102,-5,TAKEN BACK,2,BEA,YESTERDAY\r\n",
      "2027-01-04T09:00:00,3,C,3,S,102,5,DONE,2,BEA,2027-01-04T09:00:00\r\n",
      "2027-01-04T09:00:00,3,C,3,S,102,5,DONE,2,BEA\r\n",
  };
  for (const char* text : damaged) {
    const df::History read = df::parseHistory(kHeader + text);
    EXPECT_EQ(read.jobs.size(), 0u) << text;
    EXPECT_EQ(read.skippedLines, 1) << text;
  }
}

// A spreadsheet summing VALUE by MEMBER, and the credits, come out the same:
// CHRIS did BEA's job, BEA's own report was taken back, a skip counts
// nothing; the take-back counts at its report's moment.
TEST(JobCredit, AReportTakenBackCountsNowhereAndTheValueColumnSumsRight) {
  using df::LineKind;
  // BEA's values are 4 + 2 - 4 + 0 = 2 and CHRIS's 5; BEA's jobs are two done less one taken back,
  // 1.
  const df::JobDone lines[] = {
      line("2027-01-01T09:00:00", 2, "BEA", 4, LineKind::Done, 0, ""),
      line("2027-01-04T09:00:00", 3, "CHRIS", 5, LineKind::Done, 2, "BEA"),
      line("2027-01-04T09:10:00", 2, "BEA", 2, LineKind::DoneOnce, 2, "BEA"),
      line("2027-01-04T09:30:00", 2, "BEA", -4, LineKind::TakenBack, 2, "BEA",
           "2027-01-01T09:00:00"),
      line("2027-01-04T10:00:00", 2, "BEA", 0, LineKind::Skipped, 2, "BEA"),
  };
  std::string text = kHeader;
  for (const df::JobDone& l : lines) text += df::historyLine(l);
  std::map<float, double> spreadsheet, jobs, value, since;
  for (size_t at = kHeader.size(); at < text.size();) {
    const size_t end = text.find("\r\n", at) + 2;
    const auto fields = df::parseCsvRecord(std::string_view(text).substr(at, end - at));
    spreadsheet[std::stof((*fields)[1])] += std::stod((*fields)[6]);
    at = end;
  }
  for (const df::JobDone& l : df::parseHistory(text).jobs) {
    const df::JobCredit credit = df::creditOf(l);
    jobs[credit.member] += credit.jobs;
    value[credit.member] += credit.value;
    // ISO moments sort as text. BEA's 4 of 1 January and its take-back both fall before the limit,
    // leaving 2; counted on 4 January, the take-back would give 2 - 4 = -2.
    if (credit.at >= "2027-01-02") since[credit.member] += credit.value;
  }
  EXPECT_EQ(spreadsheet, (std::map<float, double>{{2, 2}, {3, 5}}));
  EXPECT_EQ(value, spreadsheet);
  EXPECT_EQ(jobs, (std::map<float, double>{{2, 1}, {3, 1}}));
  EXPECT_EQ(since, (std::map<float, double>{{2, 2}, {3, 5}}));
}

}  // namespace
