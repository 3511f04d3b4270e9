/*
 * Runs the member roster from a menu: list, add, rename, and the away periods screen. runCrew
 * hands the functions to runRosterMenu, which calls them back as the choices come in and does not
 * return. The count in one file says which records of the member file exist, so it bounds the
 * person numbers listed or asked for, and the number of a new member comes from addToRoster.
 */
#include "programs/crew/crew.h"

#include "datafiles/away_periods.h"
#include "datafiles/job_report.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/slot_record.h"
#include "programs/crew/away_periods_screen.h"
#include "programs/dialogue/roster_menu.h"
#include "programs/dialogue/screen.h"
#include "runtime/terminal/number_form.h"

namespace crew {

namespace {

constexpr const char* kHeading = "THE MEMBERS";

std::string memberLine(std::string_view number, std::string_view name, std::string_view job,
                       std::string_view slot) {
  // The heading and the rows both go through here, which keeps them in line: 24 columns besides
  // the name, 6 + 2 + 2 + 5 + 9.
  return dialogue::rightAligned(number, 6) + "  " + dialogue::leftAligned(name, df::kNameWidth) +
         "  " + dialogue::rightAligned(job, 5) + dialogue::rightAligned(slot, 9);
}

void listMembers(rt::Console& console) {
  df::RecordFile counts, members, calendar;
  df::openRosterCounts(counts);
  df::openMemberFile(members);
  df::openCalendar(calendar);
  const df::RosterCounts rosterCounts = df::readRosterCounts(counts);
  const df::AwayPeriods away = df::readAwayPeriods();
  // Taken once, so that a listing read across midnight judges all its rows by one day.
  const df::Date today = df::today();
  bool anyAway = false;

  dialogue::Pager pager(console,
                        {"", kHeading, "", memberLine("NUMBER", "NAME", "JOB", "AT SLOT")});
  if (rosterCounts.memberCount < 1) pager.line("   NOBODY IS ON THE ROSTER YET.");
  for (float person = 1; person <= rosterCounts.memberCount; ++person) {
    // A report cut short shows as the next program to look completes it.
    const df::MemberRecord record = df::readSettledMember(members, calendar, person);
    // Job 1 stands for no job, so the row shows NONE and leaves the slot empty.
    const bool hasJob = record.currentJob != 1;
    const bool awayToday = df::isAway(away, static_cast<int>(person), today);
    anyAway = anyAway || awayToday;
    // The name is taken from the record last read in members, so nothing may read another member
    // between readSettledMember and here. A false from the pager means the reader typed 0; the
    // break still leads to the closes, and finish then does nothing.
    if (!pager.line(memberLine(rt::canonicalNumberText(person), df::memberNameOfRecordRead(members),
                               hasJob ? rt::canonicalNumberText(record.currentJob) : "NONE",
                               hasJob ? rt::canonicalNumberText(record.currentPosition) : "") +
                    (awayToday ? "  AWAY" : "")))
      break;
  }
  counts.close();
  members.close();
  calendar.close();
  std::vector<std::string> footer{
      "", "JOB NONE: THE MEMBER SIGNS ON (CHOICE 1) AND SELECTS A CURRENT JOB."};
  if (anyAway) footer.push_back("AWAY: AWAY TODAY; CHOICE 5 SHOWS A MEMBER'S AWAY PERIODS.");
  pager.finish(footer);
}

void addMember(rt::Console& console) {
  dialogue::showHeading(console, "PUT SOMEBODY NEW ON THE ROSTER");
  console.printLine();
  // Asked before the files are opened, so neither is open while the prompt waits.
  const std::string name = dialogue::askFieldText(
      console, "WHAT IS THE NEW MEMBER'S NAME (RETURN ALONE TO QUIT)", df::kNameWidth);
  if (name.empty()) return;

  df::RecordFile counts, members;
  df::openRosterCounts(counts);
  df::openMemberFile(members);
  // addToRoster picks the person number and hands it to the callback, which writes the record; 0
  // comes back when the roster is full, as person numbers start at 1.
  const float number = df::addToRoster(counts, df::counts::kMemberCount, [&](float person) {
    df::writeNewMember(members, person, name);
  });
  const bool full = number == 0;
  counts.close();
  members.close();

  console.printLine();
  if (full) {
    console.printLine({"NO GOOD - THE ROSTER IS FULL."});
  } else {
    console.printLine(
        {"THE NEW MEMBER'S IDENTIFICATION NUMBER IS ", rt::canonicalNumberText(number), "."});
    console.printLine({"TO BE ASSIGNED JOBS, THE NEW MEMBER SIGNS ON (CHOICE 1 AT THE MAIN MENU)"});
    console.printLine({"AND SELECTS A CURRENT JOB."});
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

void changeName(rt::Console& console) {
  dialogue::showHeading(console, "CHANGE A MEMBER'S NAME");
  console.printLine();
  df::RecordFile counts, members;
  df::openRosterCounts(counts);
  df::openMemberFile(members);
  const float memberCount = df::readRosterCounts(counts).memberCount;
  counts.close();
  if (memberCount < 1) {
    console.printLine({"NOBODY IS ON THE ROSTER YET."});
  } else {
    const float person = dialogue::askWholeNumber(
        console, "WHOSE NAME DO YOU WISH TO CHANGE (PERSON NUMBER, 0 TO QUIT)", 0, memberCount);
    if (person == 0) return;
    members.readRecord(person);
    console.printLine({"MEMBER ", rt::canonicalNumberText(person), " IS NOW CALLED ",
                       df::memberNameOfRecordRead(members), "."});
    const std::string name = dialogue::askFieldText(
        console, "WHAT IS THE NEW NAME (RETURN ALONE TO KEEP IT)", df::kNameWidth);
    console.printLine();
    // An empty reply skips the write, so it cannot blank out a name.
    if (name.empty()) {
      console.printLine({"NOTHING HAS BEEN CHANGED."});
    } else {
      members.updateRecord(person, [&] { df::setMemberName(members, name); });
      console.printLine({"MEMBER ", rt::canonicalNumberText(person), " IS NOW CALLED ", name, "."});
    }
  }
  members.close();
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

}  // namespace

void runCrew(rt::Console& console) {
  // The values fill RosterMenu by position, so their order must follow its fields: the line of
  // choice 4 comes before the three functions. The sixth pair is left out and stays null, which
  // leaves the menu without a choice 6.
  dialogue::runRosterMenu(
      console, {kHeading, "   1 - SEE ALL THE MEMBERS", "   2 - PUT SOMEBODY NEW ON THE ROSTER",
                "   4 - CHANGE A MEMBER'S NAME", listMembers, addMember, changeName,
                "   5 - AWAY PERIODS: WHO IS AWAY WHICH DAYS", awayPeriodsScreen});
}

}  // namespace crew
