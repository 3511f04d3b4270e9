/*
 * Keeps a member's away periods in two ways: a screen that loops over one member's list, and
 * command line forms that do one thing and give an exit status. Both end in the same df calls,
 * whose AwayChange result refusalOf turns into a line; the screen prints it among its text, the
 * forms send it to standard error and give 1. Periods are read anew for a list or a lookup. Either
 * way the person number is tested against the roster count before it reaches them.
 */
#include "programs/crew/away_periods_screen.h"

#include <optional>

#include "datafiles/away_periods.h"
#include "datafiles/calendar_dates.h"
#include "datafiles/data_files.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "programs/dialogue/screen.h"
#include "runtime/terminal/number_form.h"

namespace crew {

namespace {

constexpr const char* kHeading = "AWAY PERIODS";
// Monday stands first, since dayText takes day number 1 to index 0; another order here would print
// wrong days.
constexpr const char* kDaysShort[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};

float memberCount() {
  df::RecordFile counts;
  df::openRosterCounts(counts);
  const float count = df::readRosterCounts(counts).memberCount;
  counts.close();
  return count;
}

// The name comes from the record last read into the file object, so readRecord has to go before
// memberNameOfRecordRead. The caller must already have checked that the person number is on the
// roster.
std::string memberName(float person) {
  df::RecordFile members;
  df::openMemberFile(members);
  members.readRecord(person);
  std::string name = dialogue::withoutTrailingBlanks(df::memberNameOfRecordRead(members));
  members.close();
  return name;
}

std::string dayText(df::Date date) {
  return df::dateText(date) + " " + kDaysShort[df::dayNumberOf(date) - 1];
}

// Both end days count, hence the 1 added: 2027-01-11 and 2027-01-13 differ by 2 and show as 3
// DAYS, and a period that starts and ends on one day shows as 1 DAY.
std::string periodLine(const df::AwayPeriod& p) {
  const long days = (p.last - p.first).count() + 1;
  return "   FROM " + dayText(p.first) + " TO " + dayText(p.last) + "  " + std::to_string(days) +
         (days == 1 ? " DAY" : " DAYS");
}

// Why a change was refused, as a line of the screen or of standard error.
std::string refusalOf(df::AwayChange result) {
  switch (result) {
    case df::AwayChange::Overlaps:
      return "NO GOOD - THAT SHARES DAYS WITH ANOTHER OF THE MEMBER'S PERIODS.";
    case df::AwayChange::NotFound:
      return "NO GOOD - NO PERIOD OF THE MEMBER STARTS ON THAT DAY.";
    case df::AwayChange::Full:
      return "NO GOOD - " + df::kAwayFile + " IS FULL; REMOVE PERIODS LONG PAST FIRST.";
    case df::AwayChange::LastBeforeFirst:
      return "NO GOOD - THE LAST DAY COMES BEFORE THE FIRST.";
    case df::AwayChange::Done:
      break;
  }
  return {};
}

// A date typed YYYY-MM-DD; nullopt for RETURN alone.
std::optional<df::Date> askDate(rt::Console& console, std::string_view question) {
  for (;;) {
    // The width of 10 is the length of YYYY-MM-DD, so longer replies are refused by askFieldText
    // before parseDate sees them.
    const std::string reply = dialogue::askFieldText(console, question, 10);
    if (reply.empty()) return std::nullopt;
    if (std::optional<df::Date> date = df::parseDate(reply)) return date;
    console.printLine({"NO GOOD - TYPE A DATE AS YYYY-MM-DD, FOR INSTANCE 2027-01-11."});
  }
}

void showPeriods(rt::Console& console, float person, const std::string& name) {
  const df::AwayPeriods own = df::periodsOf(df::readAwayPeriods(), static_cast<int>(person));
  console.printLine();
  const std::string who = name + " (MEMBER " + rt::canonicalNumberText(person) + ")";
  if (own.empty()) {
    dialogue::printWrapped(console, who + " HAS NO AWAY PERIODS.");
    return;
  }
  dialogue::printWrapped(console, who + " IS AWAY:");
  for (const df::AwayPeriod& p : own) console.printLine({periodLine(p)});
}

void reportChange(rt::Console& console, df::AwayChange result) {
  console.printLine();
  console.printLine({result == df::AwayChange::Done ? "DONE." : refusalOf(result)});
}

void recordPeriod(rt::Console& console, int member) {
  const std::optional<df::Date> first =
      askDate(console, "FIRST DAY AWAY, YYYY-MM-DD (RETURN ALONE TO QUIT)");
  if (!first) return;
  const std::optional<df::Date> last =
      askDate(console, "LAST DAY AWAY, YYYY-MM-DD (RETURN ALONE: THE SAME DAY)");
  // With RETURN alone the last day becomes the first: 2027-01-11 and no second date record one
  // day. The order of the two days is not tested here; a refusal comes back as the result.
  reportChange(console, df::addAwayPeriod({member, *first, last.value_or(*first)}));
}

void changePeriod(rt::Console& console, int member) {
  const std::optional<df::Date> old =
      askDate(console, "FIRST DAY OF THE PERIOD TO CHANGE (RETURN ALONE TO QUIT)");
  if (!old) return;
  // This lookup serves to refuse an unknown first day before more is asked, and to offer the
  // present days as defaults. The change itself is passed the old first day, not this copy.
  const df::AwayPeriods own = df::periodsOf(df::readAwayPeriods(), member);
  const auto it = std::find_if(own.begin(), own.end(),
                               [&](const df::AwayPeriod& p) { return p.first == *old; });
  if (it == own.end()) return reportChange(console, df::AwayChange::NotFound);
  const std::optional<df::Date> first =
      askDate(console, "NEW FIRST DAY (RETURN ALONE TO KEEP " + df::dateText(it->first) + ")");
  const std::optional<df::Date> last =
      askDate(console, "NEW LAST DAY (RETURN ALONE TO KEEP " + df::dateText(it->last) + ")");
  // A day left out keeps its old value: for 2027-01-11 to 2027-01-15, RETURN alone and then
  // 2027-01-18 pass on 2027-01-11 to 2027-01-18.
  reportChange(console, df::changeAwayPeriod(
                            *old, {member, first.value_or(it->first), last.value_or(it->last)}));
}

void removePeriod(rt::Console& console, int member) {
  const std::optional<df::Date> first =
      askDate(console, "FIRST DAY OF THE PERIOD TO REMOVE (RETURN ALONE TO QUIT)");
  if (first) reportChange(console, df::removeAwayPeriod(member, *first));
}

}  // namespace

void awayPeriodsScreen(rt::Console& console) {
  dialogue::showHeading(console, kHeading);
  console.printLine();
  const float count = memberCount();
  if (count < 1) {
    console.printLine({"NOBODY IS ON THE ROSTER YET."});
    console.printLine();
    console.acknowledge(dialogue::kPressReturn);
    return;
  }
  // The count is the upper bound, so a reply other than 0 is a whole number that names an existing
  // record; memberName and the cast to int below rely on that.
  const float person =
      dialogue::askWholeNumber(console, "WHOSE AWAY PERIODS (PERSON NUMBER, 0 TO QUIT)", 0, count);
  if (person == 0) return;
  const std::string name = memberName(person);
  const int member = static_cast<int>(person);
  for (;;) {
    showPeriods(console, person, name);
    const float choice = dialogue::askCheckedMenuChoice(
        console, "WHAT DO YOU WISH TO DO?",
        {"   1 - RECORD A NEW PERIOD AWAY", "   2 - CHANGE A PERIOD'S DAYS",
         "   3 - REMOVE A PERIOD", "   4 - BACK TO THE MEMBERS"});
    console.printLine();
    if (choice == 1) recordPeriod(console, member);
    if (choice == 2) changePeriod(console, member);
    if (choice == 3) removePeriod(console, member);
    if (choice == 4) return;
  }
}

namespace {

// The member of a form's operand, or nullopt with the reason on standard
// error.
std::optional<int> memberOfOperand(rt::Console& console, const std::string& text) {
  // Tested before memberCount, which opens the roster counts.
  if (!df::dataSetPresent()) {
    console.printErrorLine(
        {"NO GOOD - THERE IS NO DATA SET IN THIS FOLDER; NOTHING HAS BEEN CHANGED."});
    return std::nullopt;
  }
  const std::optional<float> person = rt::parseNumberText(text);
  // Written as a negated comparison, the lower bound would also turn away a NaN. The count is read
  // last, only for a whole number of 1 or more; 0 and 2.5 are refused without it.
  if (!person || !(*person >= 1) || !df::isWholeNumber(*person) || *person > memberCount()) {
    dialogue::printWrappedError(console, "NO GOOD - NO MEMBER HAS THE PERSON NUMBER " + text + ".");
    return std::nullopt;
  }
  return static_cast<int>(*person);
}

std::optional<df::Date> dateOfOperand(rt::Console& console, const std::string& text) {
  std::optional<df::Date> date = df::parseDate(text);
  if (!date)
    dialogue::printWrappedError(console, "NO GOOD - " + text + " IS NO DATE; TYPE YYYY-MM-DD.");
  return date;
}

int statusOf(rt::Console& console, df::AwayChange result, const std::string& done) {
  if (result != df::AwayChange::Done) {
    console.printErrorLine({refusalOf(result)});
    return 1;
  }
  console.printLine({done});
  return 0;
}

}  // namespace

int recordAwayPeriod(rt::Console& console, const rt::Operands& operands) {
  const std::optional<int> member = memberOfOperand(console, operands.at(0));
  if (!member) return 1;
  const std::optional<df::Date> first = dateOfOperand(console, operands.at(1));
  // The last day is parsed only after a good first one, so two bad dates give one message, about
  // the first; otherwise the empty value is passed along.
  const std::optional<df::Date> last = first ? dateOfOperand(console, operands.at(2)) : first;
  if (!first || !last) return 1;
  return statusOf(console, df::addAwayPeriod({*member, *first, *last}),
                  "MEMBER " + std::to_string(*member) + " IS AWAY FROM " + df::dateText(*first) +
                      " TO " + df::dateText(*last) + ".");
}

int listAwayPeriods(rt::Console& console, const rt::Operands& operands) {
  const std::optional<int> member = memberOfOperand(console, operands.at(0));
  if (!member) return 1;
  // One line a period, the two dates with a blank between and no heading. A member without periods
  // prints nothing and still gives 0.
  for (const df::AwayPeriod& p : df::periodsOf(df::readAwayPeriods(), *member))
    console.printLine({df::dateText(p.first), " ", df::dateText(p.last)});
  return 0;
}

int removeAwayPeriod(rt::Console& console, const rt::Operands& operands) {
  const std::optional<int> member = memberOfOperand(console, operands.at(0));
  if (!member) return 1;
  const std::optional<df::Date> first = dateOfOperand(console, operands.at(1));
  if (!first) return 1;
  return statusOf(console, df::removeAwayPeriod(*member, *first),
                  "MEMBER " + std::to_string(*member) + "'S PERIOD FROM " + df::dateText(*first) +
                      " IS REMOVED.");
}

}  // namespace crew
