#pragma once
// A year of sharing out, through the programs' own code, in the current
// folder: a new data set of members and jobs; then, week after week, the
// calendar arranged anew by PLANNER's task 1, the jobs that nobody has given
// out by one way of sharing and placed by DUTIES' placement, and every member
// reporting the jobs done through SIGNON's report. Each week every member
// first signs on with SIGNON's selection of a job of value 0 ("ON CALL"), so
// that every member can be given jobs (a member with current job 1 cannot).
// The history's moments are the simulated
// week's, so that "the last four weeks" are simulated weeks too. The tests'
// year and the benchmark's are the same code.
//
// With absences, each member is away one or two weeks of the year (a week
// from a drawn day, the same draws for every way of sharing), kept in
// AWAY.DAT as CREW keeps them: every way of sharing gives nobody a job of a
// day they are away, and the figures scale each member's year to a whole year
// present (load x days of the year / days present).

#include <cstdint>
#include <string>

namespace share_out_year {

enum class Sharing {
  Even,             // DUTIES' share-out
  LeastCountFirst,  // each job to the member given it fewest times so far (by count)
  RoundRobin,       // each job to the next member in turn
};

struct YearPlan {
  int members = 30;
  int rosterJobs = 40;    // values 1 to 20
  int jobsPerWeek = 100;  // 95 to 105 in fact, over Monday to Sunday
  int weeks = 52;
  std::uint64_t seed = 20261222;  // the same seed gives every way of sharing the same weeks
  bool absences = false;
};

struct YearResult {
  double spread = 0;        // largest less smallest value a member did in the year
  double largestValue = 0;  // of a single job on the roster
  double jobsDone = 0;
  // With absences, the same of the years scaled to a whole year present.
  double scaledSpread = 0;
  // The most that a member back from a week away did in the four weeks after
  // it beyond what the others did per day present, times the member's days
  // present then.
  double worstReturn = 0;
};

// Makes the data set in the current folder, replacing what is there.
YearResult runYear(Sharing sharing, const YearPlan& plan);

std::string sharingName(Sharing sharing);

}  // namespace share_out_year
