/*
 * Turns a history line's kind into a count of 1, -1 or 0, so that summed credits cancel reports
 * taken back.
 */
#include "datafiles/job_credit.h"

namespace df {

JobCredit creditOf(const JobDone& line) {
  switch (line.kind) {
    case LineKind::Done:
    case LineKind::DoneOnce:
      return {line.member, 1, line.value, line.doneAt};
    case LineKind::TakenBack:
      return {line.member, -1, line.value, line.report};
    case LineKind::Skipped:
      break;
  }
  return {line.member, 0, 0, line.doneAt};
}

}  // namespace df
