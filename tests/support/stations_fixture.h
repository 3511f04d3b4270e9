#pragma once
// Several stations on one data folder: the data set they share, the length and
// the seed of a test run, and what a folder's data files must be whatever
// happened to the runs.
//
// The long variants run with JOBSHARE_LONG=1; JOBSHARE_SEED=N repeats a run.

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/planner_fixture.h"

namespace stations {

using planner_fixture::Bytes;

int shortOrLong(int shortValue, int longValue);
double shortOrLong(double shortValue, double longValue);

// The seed of a test's random choices: JOBSHARE_SEED when set, else a fixed
// one. Printed with the test's name, so that a failing run can be repeated.
std::uint32_t seedOf(const std::string& testName);

// A whole number from `low` to `high`.
int pick(std::mt19937& random, int low, int high);

// The stations data set: the standard 9 jobs; 8 members, each with current job
// 2 at slot 801 and nothing scheduled; day 9's slots 801 to 808 hold jobs 2 to
// 9 for the members to select (no run arranges day 9); every other slot blank;
// DATA3 with leading value 7, every day at its base (Monday at 1) with total 0,
// day 9 ending at 808.
inline constexpr int kMembers = 8;
inline constexpr int kJobs = 9;
inline constexpr int kFirstSelectableSlot = 801;  // holds job 2

// A member whose job 2 at 801 has been reported done `done` times: jobs 2 to 9
// stand in slots 801 to 808, and the member has all of them, one after the
// other, the next to do as current job.
planner_fixture::Member reportingMember(int done);

class StationsFolder : public planner_fixture::PlannerSession {
 protected:
  // PLANNER's folder (its fakes of START and LEDGER included), with
  // SIGNON, CREW and DUTIES beside it and the stations data set.
  void SetUp() override;
  void writeStationsData();
};

// The names of the five data files and their record lengths (0: DATA3).
const std::vector<std::pair<std::string, int>>& dataFileLayout();

// What is wrong with a slot or a member record of the stations data set, or ""
// when it is a whole record as some program wrote it. Members above kMembers
// were added by CREW with a name that starts "NEW MEMBER".
// A slot's value must be its job's value bytes: those of `jobs` (JOBS2's
// bytes), or of the standard jobs where it is empty.
std::string slotFault(const Bytes& slot, const Bytes& jobs = {});
std::string memberFault(int person, const Bytes& record);
// The first fault among the records of the data file `name` in `bytes`, the
// first of them record `first`; for DATA3, of the whole file.
std::string recordsFault(const std::string& name, const Bytes& bytes, int first,
                         const Bytes& jobs = {});

// What is wrong with the data files of `dir`, or "": DATA3 loads 19 numbers
// and is exactly one line as a save writes it; every record file is a whole
// number of records, DATA4 its 900 slots and COUNTER5 its one record; every
// slot (by the folder's own JOBS2) and every member record is whole.
std::string folderFault(const std::filesystem::path& dir);

}  // namespace stations
