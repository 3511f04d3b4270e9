/*
 * Has the members' schedule lists compared with the calendar and tells the differences line by
 * line, either as a proposal or as changes made. The menu choice and both command-line forms go
 * through one function, tidy, whose flag decides whether the files are changed. The menu choice
 * calls it twice, first to propose and, after a yes, to apply. The form that applies calls it once
 * after the security number, and the dry run asks for no number because it only proposes.
 */
#include "programs/duties/tidy_lists.h"

#include <string>
#include <vector>

#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/schedule_lists.h"
#include "datafiles/slot_record.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/security_question.h"
#include "runtime/terminal/number_form.h"

namespace duties {

namespace {

constexpr const char* kHeading = "TIDY EVERY MEMBER'S SCHEDULE LIST";

std::string number(float value) {
  return rt::canonicalNumberText(value);
}

// Tells one change as done or as proposed. For an entry of job 12 at slot 40, the reason given is
// JOB 7 when the slot now holds job 7, and ANOTHER MEMBER'S JOB when it still holds job 12.
// hasChanges searches for the words WOULD BE of the proposed form, so a new wording here must be
// matched there.
std::string changeLine(const df::ListChange& change, bool done) {
  const std::string whose = "MEMBER " + number(change.person) + ": JOB " +
                            number(change.entry.job) + " AT SLOT " + number(change.entry.position);
  switch (change.kind) {
    case df::ListChange::Dropped:
      return whose + (done ? " IS LEFT OUT" : " WOULD BE LEFT OUT") + " (THE SLOT HOLDS " +
             (change.jobThere == change.entry.job ? std::string("ANOTHER MEMBER'S JOB")
                                                  : "JOB " + number(change.jobThere)) +
             " NOW).";
    case df::ListChange::Added:
      return whose + (done ? " IS ADDED" : " WOULD BE ADDED") + " (THE CALENDAR GIVES IT).";
    // An entry without room leaves the list as it is, so its sentence is the same for a proposal
    // and for a tidy carried out, and holds no WOULD BE.
    case df::ListChange::NoRoom:
      break;
  }
  return whose + " IS GIVEN BY THE CALENDAR, BUT THE LIST HAS NO ROOM FOR IT.";
}

// The tidy, or what it would do, told line by line.
std::vector<std::string> tidy(bool apply) {
  df::RecordFile counts, members, calendar;
  df::openRosterCounts(counts);
  df::openMemberFile(members);
  df::openCalendar(calendar);
  const float memberCount = df::readRosterCounts(counts).memberCount;
  const std::vector<df::ListChange> changes = df::tidyLists(members, calendar, memberCount, apply);
  counts.close();
  members.close();
  calendar.close();
  std::vector<std::string> lines;
  for (const df::ListChange& change : changes) lines.push_back(changeLine(change, apply));
  if (changes.empty()) lines.push_back("EVERY MEMBER'S LIST AGREES WITH THE CALENDAR.");
  return lines;
}

// Finding only entries without room gives lines but no true here: the user is then not asked about
// changes, since a yes would make none.
bool hasChanges(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find(" WOULD BE ") != std::string::npos) return true;
  return false;
}

}  // namespace

void tidyListsChoice(rt::Console& console) {
  dialogue::showHeading(console, kHeading);
  console.printLine();
  const dialogue::SecurityAnswer answer =
      dialogue::askSecurityNumber(console, "WHAT IS THE SECURITY NUMBER");
  console.printLine();
  if (answer != dialogue::SecurityAnswer::Right) {
    console.printLine({answer == dialogue::SecurityAnswer::Wrong
                           ? "NO GOOD - THAT IS NOT THE SECURITY NUMBER. NOTHING HAS CHANGED."
                           : "NO GOOD - PLANNER.CFG HOLDS NO VALID SECURITY SETTING."});
  } else {
    const std::vector<std::string> proposed = tidy(false);
    for (const std::string& line : proposed) dialogue::printWrapped(console, line);
    console.printLine();
    if (hasChanges(proposed) &&
        dialogue::askYesNo(console, "DO YOU WISH TO MAKE THESE CHANGES (Y/N)")) {
      console.printLine();
      // The comparison is made afresh, as the files were closed before the question. These lines
      // tell what the second pass did, which can differ from the proposal if the data changed
      // while the user was deciding.
      for (const std::string& line : tidy(true)) dialogue::printWrapped(console, line);
      console.printLine();
    }
  }
  console.acknowledge(dialogue::kPressReturn);
}

int tidyListsForm(rt::Console& console, const rt::Operands&) {
  switch (dialogue::askSecurityNumber(console, "WHAT IS THE SECURITY NUMBER")) {
    case dialogue::SecurityAnswer::Right:
      break;
    case dialogue::SecurityAnswer::Wrong:
      console.printLine();
      console.printErrorLine({"NO GOOD - THAT IS NOT THE SECURITY NUMBER. NOTHING HAS CHANGED."});
      return 1;
    case dialogue::SecurityAnswer::NoSetting:
    case dialogue::SecurityAnswer::SettingRefused:
      console.printErrorLine({"NO GOOD - PLANNER.CFG HOLDS NO VALID SECURITY SETTING."});
      return 1;
  }
  console.printLine();
  for (const std::string& line : tidy(true)) dialogue::printWrapped(console, line);
  return 0;
}

int tidyListsDryRun(rt::Console& console, const rt::Operands&) {
  for (const std::string& line : tidy(false)) dialogue::printWrapped(console, line);
  return 0;
}

}  // namespace duties
