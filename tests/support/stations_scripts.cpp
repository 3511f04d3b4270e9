/*
 * Composes the replies a user would type, one per line, and pairs them with the name of the
 * program to run; nothing is run here. The random scripts draw their choices from the caller's
 * generator, so the same seed and the same order of calls give the same sessions.
 */
#include "support/stations_scripts.h"

#include "support/stations_fixture.h"

namespace stations {

namespace {
std::string line(int number) {
  return std::to_string(number) + "\n";
}

template <class T>
const T& anyOf(std::mt19937& random, const std::vector<T>& choices) {
  // pick includes its upper end, hence the - 1; the list must not be empty.
  return choices[static_cast<size_t>(pick(random, 0, static_cast<int>(choices.size()) - 1))];
}
}  // namespace

Session arrangeDays(std::mt19937& random, const std::vector<int>& days) {
  std::string input = "4711\n1\n";
  for (int day : days) {
    // About one day in four is left out, so a session may arrange no day at all.
    if (pick(random, 0, 3) == 0) continue;
    input += line(day);
    for (int jobs = pick(random, 0, 6); jobs > 0; --jobs) input += line(pick(random, 2, kJobs));
    input += "0\n";
  }
  return {"PLANNER", input + "0\n"};
}

Session assignJobs(std::mt19937& random, AssigningStation& station) {
  std::string input = "4711\n2\nN\n" + line(pick(random, 1, 9));
  for (int records = pick(random, 1, 4); records > 0; --records) {
    int person = anyOf(random, station.members);
    // Person 0 stands for nobody. A member who already has ten jobs is turned into 0 here, before
    // the count goes up.
    if (pick(random, 0, 3) == 0 || station.jobsTaken[person] >= 10) person = 0;
    if (person != 0) station.jobsTaken[person] += 1;
    const int last = station.day * 100;
    // For day 3 with end pointer 205 the range is 201 to 206; the cap keeps a full day from
    // running into the next one's slots. The end pointer must be at least 200 there, or the range
    // would be empty.
    const int position = pick(random, last - 99, std::min(station.endPointer + 1, last));
    // Choosing the slot after the end moves the end on at once, so later records and later
    // sessions of this station build on it.
    if (position > station.endPointer) station.endPointer = position;
    input += line(person) + line(position) + line(pick(random, 2, kJobs)) +
             (pick(random, 0, 1) == 0 ? "Y\n" : "N\n");
  }
  return {"PLANNER", input + "-1\n"};
}

Session signOn(std::mt19937& random, const std::vector<int>& members) {
  std::string input;
  for (int turns = pick(random, 1, 3); turns > 0; --turns) {
    const int job = pick(random, 2, kJobs);
    // Every member has a current job: no report of it done, then a new one.
    input += line(anyOf(random, members)) + "N\ny\n" + line(job) +
             line(kFirstSelectableSlot - 2 + job) + "N\nN\n";
  }
  return {"SIGNON", input + "0\n"};
}

Session reportJobsDone(int member, int times) {
  std::string input = line(member);
  for (int n = 0; n < times; ++n) input += "y\n\n";
  return {"SIGNON", input + "n\nn\n0\n"};
}

Session addMember(int n) {
  return {"CREW", "2\nNEW MEMBER " + std::to_string(n) + "\n\n3\n"};
}

Session addJob(int n) {
  return {"DUTIES", "2\nNEW JOB " + std::to_string(n) + "\n" + line(n) + "\n3\n"};
}

}  // namespace stations
