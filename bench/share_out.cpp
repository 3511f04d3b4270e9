// The share-out's figures, through the programs' own code:
//
//   share_out year           the spread of a simulated year (30 members, about
//                            100 jobs a week, 52 weeks) under the share-out,
//                            who least did first and round robin
//   share_out time SLOTS     the share-out of a calendar of SLOTS slots, every
//                            slot of the day lists holding a job for nobody:
//                            milliseconds to read the week and propose, and to
//                            place every job
//   share_out make SLOTS MEMBERS
//                            writes that calendar with MEMBERS members, all
//                            signed on, into the current folder, for a
//                            program to be timed on it
//
// The first two run in a new folder under the current one, removed at the end.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datafiles/data_set_builder.h"
#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "programs/duties/share_out_week.h"
#include "programs/signon/current_job.h"
#include "support/share_out_year.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for the run, left and removed at the end.
class Folder {
 public:
  Folder() : path_(fs::current_path() / ("share-out-" + std::to_string(::getpid()))) {
    fs::create_directory(path_);
    fs::current_path(path_);
  }
  ~Folder() {
    fs::current_path(path_.parent_path());
    fs::remove_all(path_);
  }

 private:
  fs::path path_;
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Members (by default enough for every job, 11 each), signed on; every slot
// of the day lists a job of value 1 to 20 for nobody, day 9's list running to
// the end.
void writeFullCalendar(long slots, long memberCount = 0) {
  const long lists = slots - 1;  // slot 1 stays blank
  if (memberCount <= 0) memberCount = lists / 11 + 10;
  df::DataSetPlan plan;
  plan.securityNumber = 4711;
  for (long m = 0; m < memberCount; ++m) plan.members.push_back("M" + std::to_string(m + 1));
  plan.jobs.push_back({"ON CALL", 0});
  for (int v = 1; v <= 20; ++v)
    plan.jobs.push_back({"JOB OF VALUE " + std::to_string(v), static_cast<float>(v)});
  df::writeDataSet(plan);

  df::RecordFile jobs, calendar, members;
  df::openJobRoster(jobs);
  df::openCalendar(calendar);
  df::DayTotals totals;
  {
    df::NumberFile file;
    file.openForReading(df::kDayTotalsFile);
    totals.load(file);
    file.close();
  }
  for (long slot = 2; slot <= slots; ++slot) {
    const float job = static_cast<float>(3 + (slot * 7919) % 20);
    df::SlotRecord record;
    record.value = df::readJob(jobs, job).valueBytes;
    record.job = job;
    df::writeSlot(calendar, static_cast<float>(slot), record);
    const int day = df::dayIndexOfSlot(static_cast<float>(slot));
    totals.setEndPointer(day, static_cast<float>(slot));
    totals.setDayTotal(day, totals.dayTotal(day) + record.decodedValue());
  }
  totals.saveWhole();
  df::openMemberFile(members);
  for (float person = 1; person <= static_cast<float>(plan.members.size()); ++person)
    signon::selectCurrentJob(members, calendar, person, 2, 0);
}

int timeShareOut(long slots) {
  Folder folder;
  writeFullCalendar(slots);
  auto start = std::chrono::steady_clock::now();
  duties::ShareOutFiles files;
  duties::openShareOutFiles(files);
  const duties::Proposal proposal =
      duties::proposeShareOut(duties::readShareOutWeek(files, duties::fourWeeksAgo()));
  const double proposed = millisecondsSince(start);
  start = std::chrono::steady_clock::now();
  long placed = 0;
  for (size_t i = 0; i < proposal.week.open.size(); ++i)
    if (proposal.personOf[i] && duties::placeJob(files, proposal.week.open[i],
                                                 *proposal.personOf[i], 0) == duties::Placed::Given)
      ++placed;
  const double placing = millisecondsSince(start);
  duties::closeShareOutFiles(files);
  std::printf("%.1f %.1f %ld\n", proposed, placing, placed);
  return 0;
}

int spreadsOfAYear() {
  share_out_year::YearPlan plan;
  for (const auto sharing :
       {share_out_year::Sharing::Even, share_out_year::Sharing::LeastCountFirst,
        share_out_year::Sharing::RoundRobin}) {
    Folder folder;
    std::printf("%s%.0f", sharing == share_out_year::Sharing::Even ? "" : " ",
                share_out_year::runYear(sharing, plan).spread);
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "year" && argc == 2) return spreadsOfAYear();
  if (what == "time" && argc == 3) return timeShareOut(std::atol(argv[2]));
  if (what == "make" && argc == 4) {
    writeFullCalendar(std::atol(argv[2]), std::atol(argv[3]));
    return 0;
  }
  std::fprintf(stderr, "usage: share_out year | time SLOTS | make SLOTS MEMBERS\n");
  return 2;
}
