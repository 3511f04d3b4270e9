#pragma once
// Makes a new data set in the current directory, replacing what is there:
//
//   DATA4        900 blank slots (value 0, job 1, person NONE, frequency NONE)
//   DATA3        leading value 0; end pointer 1 for Monday and dayBase(d) for
//                the other days, so every day's list is empty; all totals 0
//   JOBS2        job 1 the placeholder ("NO JOB", value 0), then the jobs given
//   COUNTER5     the member count and the job count (placeholder included)
//   RECORDS1     the members given, as roster_writing.h describes a new one
//   PLANNER.CFG  `security = HASH`, the crypt hash of the security number
//
// The sample data set is the same as SETUP's dialogue makes from the sample's
// names, jobs and security number.

#include <optional>
#include <string>
#include <vector>

namespace df {

struct JobPlan {
  std::string description;
  float value = 0;
};

struct DataSetPlan {
  float securityNumber = 0;
  std::vector<std::string> members;  // person numbers 1, 2, ...
  std::vector<JobPlan> jobs;         // job numbers 2, 3, ... (job 1 is the placeholder)
};

// A history of jobs done (HISTORY.CSV) is kept aside under a name with the
// date, and given back, so that the new data set starts without one.
std::optional<std::string> writeDataSet(const DataSetPlan& plan);

// Makes REPORTS.DAT empty where a set made before it had none, so that the
// notes belong to whoever keeps the set (SETUP's user: its owner or root) and
// not to the first member who reports a job; nothing where it is there.
void makeReportNotesWhereMissing();

// The sample's security number, shown by the demo before the menu starts.
inline constexpr float kSampleSecurityNumber = 4711;
DataSetPlan samplePlan();

}  // namespace df
