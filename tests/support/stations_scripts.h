#pragma once
// Random scripted sessions on the stations data set (stations_fixture.h), each
// one a whole run of a program from its first reply to its chain to START.

#include <map>
#include <random>
#include <string>
#include <vector>

namespace stations {

struct Session {
  std::string program;
  std::string input;
};

// PLANNER's task 1 on some of `days`, each with up to six jobs.
Session arrangeDays(std::mt19937& random, const std::vector<int>& days);

// PLANNER's task 2 on one day: up to four jobs for `members` or for nobody,
// each in the day's list or right after its end. A member takes at most ten
// jobs in all, so that no schedule list overflows.
struct AssigningStation {
  int day;
  std::vector<int> members;
  int endPointer;  // the day's, as the station's runs leave it
  std::map<int, int> jobsTaken;
};
Session assignJobs(std::mt19937& random, AssigningStation& station);

// SIGNON: members select, up to three times, a current job that day 9 holds.
Session signOn(std::mt19937& random, const std::vector<int>& members);

// SIGNON: `member` reports the current job done `times` times over.
Session reportJobsDone(int member, int times);

// CREW puts "NEW MEMBER n" on the roster.
Session addMember(int n);
// DUTIES puts "NEW JOB n", of value n, on the roster.
Session addJob(int n);

}  // namespace stations
