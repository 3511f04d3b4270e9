#pragma once
// What each line of the history counts for: the one reading of reports, jobs
// done by another member, reports taken back and jobs skipped that every
// reader shares (who has done what, the members' share, the share-out's
// load, the week files), so that none of them counts a report taken back.
//
// A report counts one job of its value for MEMBER (who did it) at its DONE
// AT. A report taken back counts minus one job and its (negated) value for
// the same member at the report's own moment, so that it cancels the report
// in every period that holds the report and touches no other. A skip counts
// nothing.

#include <string_view>

#include "datafiles/job_history.h"

namespace df {

struct JobCredit {
  float member = 0;
  double jobs = 0;
  double value = 0;
  std::string_view at;  // the moment it counts at, as the history writes it
};

// `line` must outlive the credit's `at`.
JobCredit creditOf(const JobDone& line);

}  // namespace df
