/*
 * Puts a TakeBackResult into sentences for the screen: whyNotTakenBack words the refusals,
 * takenBackLines a report that was taken back. Both only read the result, so the caller picks the
 * function that suits the outcome and prints what it gets.
 */
#include "programs/dialogue/take_back_words.h"

#include "datafiles/days.h"
#include "programs/dialogue/screen.h"
#include "runtime/terminal/number_form.h"

namespace dialogue {

namespace {

std::string number(float value) {
  return rt::canonicalNumberText(value);
}

std::string jobAtSlot(const df::JobDone& report) {
  return "JOB " + number(report.job) + " AT SLOT " + number(report.slot);
}

}  // namespace

// Gives an empty text for TakenBack, which has no refusal to explain.
std::string whyNotTakenBack(const df::TakeBackResult& result, const std::string& whose) {
  switch (result.outcome) {
    case df::TakeBackOutcome::NoSuchReport:
      return "THERE IS NO REPORT OF " + whose + " TO TAKE BACK.";
    case df::TakeBackOutcome::AlreadyTakenBack:
      return "THAT REPORT OF " + whose + " IS TAKEN BACK ALREADY.";
    case df::TakeBackOutcome::ScheduleChanged:
      return "THE SCHEDULE OF " + whose + " HAS CHANGED SINCE THE LAST REPORT (" +
             jobAtSlot(result.report) + "), SO IT CANNOT BE TAKEN BACK HERE: THE MANAGER " +
             "CAN TAKE BACK ITS CREDIT.";
    // These two outcomes must come with result.failure set: it is read here without a test.
    case df::TakeBackOutcome::NotRecorded:
    case df::TakeBackOutcome::TotalsCannotTakeIt:
      return "THE REPORT CANNOT BE TAKEN BACK (" + std::string(result.failure->what()) +
             "). NOTHING HAS CHANGED.";
    case df::TakeBackOutcome::TakenBack:
      break;
  }
  return "";
}

std::vector<std::string> takenBackLines(const df::TakeBackResult& result) {
  const df::JobDone& report = result.report;
  // doneAt is cut by position: ten characters of date, one separator that is skipped, then the
  // time. It must hold at least 11 characters, since substr(11) throws on a shorter text.
  std::vector<std::string> lines{
      "THE REPORT OF " + jobAtSlot(report) + " DONE ON " + report.doneAt.substr(0, 10) + " AT " +
      report.doneAt.substr(11) + " BY MEMBER " + number(report.member) +
      " IS TAKEN BACK: " + "ITS VALUE " + number(report.value) + " COUNTS NO MORE."};
  // The member named here comes from df::ownerOf, while the line above names report.member as the
  // one who did the job.
  if (result.scheduleMovedBack)
    lines.push_back("IT IS THE CURRENT JOB OF MEMBER " + number(df::ownerOf(report)) +
                    " AGAIN, THE SCHEDULE AS IT WAS BEFORE THE REPORT.");
  if (result.onceOnly) {
    switch (result.back.result) {
      case df::BackOnTheCalendar::Back:
        // dayName counts days from 1, so the day index is raised by one: index 0 is day 1, MONDAY.
        lines.push_back("IT IS TO BE DONE ONLY ONCE: IT IS BACK ON SLOT " + number(report.slot) +
                        " AND THE DAY TOTAL FOR " + dayName(df::dayIndexOfSlot(report.slot) + 1) +
                        " IS NOW " + number(result.back.dayTotal) + ".");
        break;
      case df::BackOnTheCalendar::StillThere:
        lines.push_back("IT IS TO BE DONE ONLY ONCE, AND IS STILL ON SLOT " + number(report.slot) +
                        ".");
        break;
      case df::BackOnTheCalendar::SlotHoldsAnotherJob:
        lines.push_back("IT IS TO BE DONE ONLY ONCE, BUT IT CANNOT GO BACK ON THE CALENDAR: SLOT " +
                        number(report.slot) + " HOLDS ANOTHER JOB NOW.");
        break;
      case df::BackOnTheCalendar::SlotOutsideItsList:
        lines.push_back("IT IS TO BE DONE ONLY ONCE, BUT IT CANNOT GO BACK ON THE CALENDAR: SLOT " +
                        number(report.slot) + " IS NO LONGER IN ITS DAY'S LIST.");
        break;
    }
    // Tested after the switch, so the failure adds a line to whatever the case above said, and
    // only for a once-only job.
    if (result.failure)
      lines.push_back("IT STAYS OFF THE CALENDAR: " + std::string(result.failure->what()) + ".");
  }
  return lines;
}

}  // namespace dialogue
