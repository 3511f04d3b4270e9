/*
 * Shows the weekly calendar from a menu and writes it to files, either from that menu or straight
 * from the command line. The menu loop rereads the record on each turn, shows the summary and then
 * runs a day's list, the whole week or an entry of the table of further choices. Both ways of
 * writing follow the same order: take a HeldWeek, check the member's name where one member is
 * asked for, check the data set's identity, write the files, then release the week. The menu
 * explains a refusal and waits for RETURN, while the command line reports it as an error and
 * returns 1.
 */
#include "programs/ledger/ledger.h"

#include "datafiles/data_files.h"
#include "datafiles/days.h"
#include "datafiles/record_file.h"
#include "programs/dialogue/data_set_screen.h"
#include "programs/dialogue/number_column.h"
#include "programs/dialogue/screen.h"
#include "programs/ledger/history_screen.h"
#include "programs/ledger/members_share.h"
#include "programs/ledger/public_record.h"
#include "programs/ledger/take_back_screen.h"
#include "programs/ledger/week_files.h"
#include "runtime/errors/error_trap.h"
#include "runtime/files/folders.h"
#include "runtime/program/program.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

// The days take 1 to 9 and this takes 10, so the numbers in kMoreChoices must start above it:
// browse searches that table first, and an entry numbered 10 or less would hide the week or a day.
constexpr float kWholeWeek = 10;

void writeTheWeek(rt::Console& console, PublicRecord& record);
void writeOneMembersWeek(rt::Console& console, PublicRecord& record);

// The choices after the days and the whole week, each with its own number.
struct MoreChoice {
  float number;
  const char* line;
  void (*show)(rt::Console&, PublicRecord&);
};
// The entry with the highest number must stand last, because browse takes the number of the last
// entry as the upper limit of its question. A new choice needs only a line here.
const MoreChoice kMoreChoices[] = {
    {11, "11 SHOWS WHO HAS DONE WHAT: THE JOBS REPORTED DONE, NEWEST FIRST.", showWhoHasDoneWhat},
    {12, "12 SHOWS THE MEMBERS' SHARE OF THE JOBS, ASSIGNED AND DONE.", showMembersShare},
    {13, "13 WRITES THE WEEK TO FILES: TO PRINT, FOR A SPREADSHEET, FOR A CALENDAR.", writeTheWeek},
    {14, "14 WRITES ONE MEMBER'S OWN JOBS TO FILES, FOR THAT MEMBER'S PHONE.", writeOneMembersWeek},
    {15, "15 TAKES BACK A REPORT OF THE LAST FOUR WEEKS (THE SECURITY NUMBER FIRST).",
     takeBackAReport},
};

std::string rangeText(SlotRange range) {
  if (range.empty()) return "EMPTY";
  if (range.first == range.last) return rt::canonicalNumberText(range.first);
  return rt::canonicalNumberText(range.first) + "-" + rt::canonicalNumberText(range.last);
}

// The total is appended as given, so the caller must have laid it out already: the heading aligns
// its word to 11 columns and the rows format their figure with the same width.
std::string summaryLine(std::string_view day, std::string_view block, std::string_view list,
                        std::string_view next, std::string_view total) {
  return dialogue::leftAligned(day, 27) + dialogue::leftAligned(block, 10) +
         dialogue::leftAligned(list, 10) + dialogue::rightAligned(next, 9) + std::string(total);
}

void showSummary(rt::Console& console, PublicRecord& record) {
  dialogue::showHeading(console, "THE PUBLIC RECORD: THE WEEKLY CALENDAR");
  console.printLine();
  console.printLine({summaryLine("   DAY", "BLOCK", "LIST", "NEXT SLOT",
                                 dialogue::rightAligned("DAY TOTAL", 11))});
  for (int day = 1; day <= 9; ++day) {
    const float d = static_cast<float>(day);
    // A next slot of 0 means that the day has no slot left for another job, and is shown as FULL.
    const float next = record.nextSlotOf(day);
    console.printLine({summaryLine(
        "   " + rt::canonicalNumberText(d) + " - " + dialogue::dayName(day),
        rt::canonicalNumberText(df::firstSlot(d)) + "-" + rt::canonicalNumberText(df::lastSlot(d)),
        rangeText(record.listOf(day)), next == 0 ? "FULL" : rt::canonicalNumberText(next),
        dialogue::printFormColumn(record.totals().dayTotal(day - 1), 11))});
  }
}

// False when the user left the list.
bool showDay(rt::Console& console, PublicRecord& record, int day) {
  const float d = static_cast<float>(day);
  dialogue::Pager pager(console, {"",
                                  std::string("THE PUBLIC RECORD: ") + dialogue::dayName(day) +
                                      ", SLOTS " + rt::canonicalNumberText(df::firstSlot(d)) +
                                      " TO " + rt::canonicalNumberText(df::lastSlot(d)),
                                  "", PublicRecord::listHeading()});
  const SlotRange list = record.listOf(day);
  if (list.empty()) pager.line("   NO JOBS ON THIS DAY YET.");
  for (float slot = list.first; slot <= list.last; ++slot)
    if (!pager.line(record.slotLine(slot))) return false;

  const float next = record.nextSlotOf(day);
  pager.finish(
      {"", "DAY TOTAL: " + rt::canonicalNumberText(record.totals().dayTotal(day - 1)),
       next == 0 ? std::string("THE DAY IS FULL: A JOB CAN ONLY REPLACE ONE IN ITS LIST.")
                 : "A JOB ADDED TO THIS DAY GOES TO SLOT " + rt::canonicalNumberText(next) + "."});
  return true;
}

void explainDamagedTotals(rt::Console& console) {
  console.printLine();
  console.printLine({"THE DAY TOTALS FILE DATA3 DOES NOT HOLD ITS 19 NUMBERS."});
  console.printLine({"CHOOSE 6 AT THE MAIN MENU TO START UP THE SYSTEM AGAIN."});
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

void showFilesWritten(rt::Console& console, const std::string& folder) {
  console.printLine();
  // The folder may be given as a mere dot, so its absolute path is shown to let the user find the
  // files.
  dialogue::printWrapped(console,
                         "THE WEEK IS WRITTEN TO THE FOLDER " + rt::absoluteFolder(folder) + ":");
  console.printLine({"   ", kWeekTextFile, "   FOR A PRINTER"});
  console.printLine({"   ", kWeekCsvFile, "   FOR A SPREADSHEET"});
  console.printLine({"   ", kWeekPageFile, "  A CHART TO OPEN IN A BROWSER AND PRINT"});
  console.printLine({"   ", kWeekCalendarFile, "   FOR A CALENDAR OR A PHONE"});
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

// The calendar's events are known again by the data set's identity, which
// comes from its security setting: without it a phone would take every event
// for a new one and double them all.
const std::string kNoIdentity =
    "THE SECURITY SETTING IN PLANNER.CFG CANNOT BE READ, AND THE CALENDAR'S EVENTS ARE NAMED "
    "AFTER IT (A PHONE WOULD DOUBLE THEM ALL); NOTHING HAS BEEN WRITTEN.";

// Must be called before writeWeekFiles. On false the user has already been told why and has
// pressed RETURN, so the caller only has to go back.
bool identityKnownOrExplain(rt::Console& console, const HeldWeek& week) {
  if (week.facts().setIdentity) return true;
  console.printLine();
  dialogue::printWrapped(console, "NO GOOD - " + kNoIdentity);
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
  return false;
}

void writeTheWeek(rt::Console& console, PublicRecord&) {
  dialogue::showHeading(console, "WRITE THE WEEK TO FILES");
  HeldWeek week(std::nullopt);
  if (!identityKnownOrExplain(console, week)) return;
  writeWeekFiles(".", week);
  // Released before the closing message, which waits for RETURN; otherwise the week would stay
  // held for as long as the user leaves the screen standing.
  week.release();
  showFilesWritten(console, ".");
}

// Into the folder MEMBER-N of the data folder, made where it is missing, so
// that the whole week's files beside the data set stay as they are.
void writeOneMembersWeek(rt::Console& console, PublicRecord& record) {
  dialogue::showHeading(console, "WRITE ONE MEMBER'S OWN JOBS TO FILES");
  console.printLine();
  // With nobody on the roster the question below could accept only 0, so the user is told the
  // reason instead.
  if (record.memberCount() < 1) {
    console.printLine({"NOBODY IS ON THE ROSTER YET."});
    console.printLine();
    console.acknowledge(dialogue::kPressReturn);
    return;
  }
  const float member =
      dialogue::askWholeNumber(console, "PERSON NUMBER (0 TO GO BACK)", 0, record.memberCount());
  if (member == 0) return;
  const std::string folder = memberFolderName(member);
  if (!rt::folderExists(folder)) rt::trapped([&] { rt::makeFolder(folder); });
  HeldWeek week(member);
  // The number was within the roster when it was asked for, but the roster may have changed before
  // the week was taken. The name found in the held week decides.
  if (!week.facts().memberName) {
    console.printLine({"NO GOOD - MEMBER ", rt::canonicalNumberText(member),
                       " IS NO LONGER ON THE ROSTER; NOTHING HAS BEEN WRITTEN."});
    console.acknowledge(dialogue::kPressReturn);
    return;
  }
  if (!identityKnownOrExplain(console, week)) return;
  writeWeekFiles(folder, week);
  week.release();
  showFilesWritten(console, folder);
}

// The summary and the day lists, until the user returns to the menu.
void browse(rt::Console& console, PublicRecord& record) {
  for (;;) {
    // Done on every turn, so that the summary shows the state after the last choice, such as a
    // report taken back, and changes made elsewhere. When the totals cannot be read, the loop
    // ends, since there is no summary to show.
    if (!record.refresh()) {
      explainDamagedTotals(console);
      return;
    }
    showSummary(console, record);
    console.printLine();
    console.printLine({"DAY NUMBER 1 TO 9 SHOWS THAT DAY'S LIST, 10 THE WHOLE WEEK DAY BY DAY."});
    float lastChoice = kWholeWeek;
    for (const MoreChoice& more : kMoreChoices) {
      console.printLine({more.line});
      lastChoice = more.number;
    }
    const float choice = dialogue::askWholeNumber(
        console, "WHICH DAY DO YOU WISH TO SEE (0 TO QUIT)", 0, lastChoice);
    if (choice == 0) return;
    // For 12 the table gives the members' share. 10 is not in the table and shows the days one
    // after another until the user leaves a list; 0 has returned above, so what remains is a day
    // from 1 to 9.
    const MoreChoice* more = nullptr;
    for (const MoreChoice& each : kMoreChoices)
      if (each.number == choice) more = &each;
    if (more) {
      more->show(console, record);
    } else if (choice == kWholeWeek) {
      for (int day = 1; day <= 9; ++day)
        if (!showDay(console, record, day)) break;
    } else {
      showDay(console, record, static_cast<int>(choice));
    }
  }
}

}  // namespace

void runLedger(rt::Console& console) {
  if (dialogue::dataSetReadyOrExplain(console, "THE PUBLIC RECORD")) {
    PublicRecord record;
    browse(console, record);
    record.close();
  }
  // Reached whether or not the data set was ready, so the user comes back to START in both cases,
  // with the record closed first if it was opened.
  rt::chainTo(console.env(), "START");
}

std::string memberFolderName(float member) {
  return "MEMBER-" + rt::canonicalNumberText(member);
}

// The checks that need only the arguments and the folders come before the week is taken, and each
// refusal returns 1 before a file is written. Without a member text the whole week is written, and
// without a reminder text the default Reminder is passed on.
int writeWeekWithoutDialogue(rt::Console& console, const std::string& folder,
                             std::optional<std::string> memberText,
                             std::optional<std::string> remindText) {
  Reminder remind;
  if (remindText) {
    const std::optional<Reminder> parsed = parseReminder(*remindText);
    if (!parsed) {
      dialogue::printWrappedError(console, "NO GOOD - " + *remindText +
                                               " IS NO TIME OF DAY (HH:MM, 00:00 TO 23:59); "
                                               "NOTHING HAS BEEN WRITTEN.");
      return 1;
    }
    remind = *parsed;
  }
  std::optional<float> member;
  if (memberText) {
    member = rt::parseNumberText(*memberText);
    // The comparison is negated so that a value that is not a number fails it too. A text of 0 is
    // refused here by the lower limit and 2.5 by the test for a whole number; a number beyond the
    // roster passes and is caught once the week has been read.
    if (!member || !(*member >= 1) || !df::isWholeNumber(*member)) {
      console.printErrorLine(
          {"NO GOOD - ", *memberText, " IS NO PERSON NUMBER; NOTHING HAS BEEN WRITTEN."});
      return 1;
    }
  }
  // Unlike the menu's choice for one member, this form does not make a missing folder, so a
  // mistyped path is reported and not created.
  if (!rt::folderExists(folder)) {
    dialogue::printWrappedError(
        console, "NO GOOD - THERE IS NO FOLDER " + folder + "; NOTHING HAS BEEN WRITTEN.");
    return 1;
  }
  if (!df::dataSetPresent()) {
    console.printErrorLine(
        {"NO GOOD - THERE IS NO DATA SET IN THIS FOLDER; NOTHING HAS BEEN WRITTEN."});
    return 1;
  }
  HeldWeek week(member);
  // The name is required only when a member was asked for, as a whole week belongs to no single
  // member.
  if (member && !week.facts().memberName) {
    console.printErrorLine(
        {"NO GOOD - NO MEMBER HAS THE PERSON NUMBER ", *memberText, "; NOTHING HAS BEEN WRITTEN."});
    return 1;
  }
  if (!week.facts().setIdentity) {
    dialogue::printWrappedError(console, "NO GOOD - " + kNoIdentity);
    return 1;
  }
  writeWeekFiles(folder, week, remind);
  week.release();
  dialogue::printWrapped(console, "THE WEEK IS WRITTEN TO " + rt::absoluteFolder(folder) + ": " +
                                      kWeekTextFile + ", " + kWeekCsvFile + ", " + kWeekPageFile +
                                      " AND " + kWeekCalendarFile + ".");
  return 0;
}

}  // namespace ledger
