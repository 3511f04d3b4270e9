/*
 * Proposes a member for each job of the week that nobody has, shows the proposal with the loads it
 * leads to, and places it once the user agrees. The dialogue and the dry run build the proposal
 * with proposalNow and its text with the same line functions, so both show the same tables; the
 * dry run stops there. In the dialogue the security number comes first, then today's day number,
 * and the proposal that was shown is the one handed to placeProposal. The lists in a Proposal run
 * in parallel: personOf goes with week.open, loadAfter with week.members.
 */
#include "programs/duties/share_out.h"

#include <cmath>
#include <string>
#include <vector>

#include "datafiles/days.h"
#include "programs/dialogue/number_column.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/security_question.h"
#include "programs/dialogue/shown_text.h"
#include "programs/dialogue/todays_day.h"
#include "programs/duties/share_out_plan.h"
#include "programs/duties/share_out_take_back.h"
#include "programs/duties/share_out_week.h"
#include "runtime/terminal/number_form.h"

namespace duties {

namespace {

constexpr const char* kHeading = "SHARE OUT THE JOBS THAT NOBODY HAS";
constexpr const char* kNothingOpen =
    "EVERY JOB OF THE WEEK HAS A MEMBER: THERE IS NOTHING TO SHARE OUT.";
// The widest slot line has 44 columns before the member, then 5 for the number, a blank, 27 for
// the name and 1 for the mark: 78 of the screen's 80.
constexpr size_t kNameWidth = 27;

// Loads are added up as double; the number text takes a float, so they are narrowed only here, for
// showing.
std::string number(double value) {
  return rt::canonicalNumberText(static_cast<float>(value));
}

// A member's name in its column: cut to the column, then shown safely.
std::string shownName(std::string_view name) {
  // Cutting first keeps the column straight: a character that shownText turns into "?" already
  // counts as one column in displayWidth.
  return dialogue::shownText(dialogue::leftAligned(name, kNameWidth));
}

// Member numbers start at 1 and index week.members directly: member 3 is members[2]. The list must
// hold the members in number order without gaps.
std::string nameOf(const Proposal& p, float person) {
  return shownName(p.week.members[static_cast<size_t>(person) - 1].name);
}

// The titles and the slots both go through here, which keeps them aligned. The day column is 19
// wide for the longest name, "ANY DAY OF THE WEEK".
std::string slotLine(std::string_view slot, std::string_view day, std::string_view job,
                     std::string_view value, std::string_view member) {
  return dialogue::withoutTrailingBlanks(
      dialogue::rightAligned(slot, 5) + "  " + dialogue::leftAligned(day, 19) + "  " +
      dialogue::rightAligned(job, 5) + dialogue::rightAligned(value, 9) + "  " +
      std::string(member));
}

std::string memberLine(std::string_view person, std::string_view name, std::string_view before,
                       std::string_view after, std::string_view days = "",
                       std::string_view perDay = "") {
  return dialogue::withoutTrailingBlanks(
      dialogue::rightAligned(person, 8) + "  " + dialogue::leftAligned(name, kNameWidth) +
      dialogue::rightAligned(before, 10) + dialogue::rightAligned(after, 10) +
      dialogue::rightAligned(days, 6) + dialogue::rightAligned(perDay, 10));
}

// "MON TUE": the days of the week a member is away.
std::string daysAway(const WeekMember& m) {
  static const char* const kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
  std::string days;
  // Bit 0 of presentThisWeek is Monday and bit 6 Sunday, and a clear bit is a day away. A value of
  // 124 has only bits 0 and 1 clear, which gives "MON TUE".
  for (int d = 0; d < 7; ++d)
    if (!((m.presentThisWeek >> d) & 1U)) days += std::string(days.empty() ? "" : " ") + kDays[d];
  return days;
}

std::vector<std::string> headingLines() {
  return {"", kHeading, "", slotLine("SLOT", "DAY", "JOB", "VALUE", "MEMBER")};
}

std::vector<std::string> slotLines(const Proposal& p) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < p.week.open.size(); ++i) {
    const OpenSlot& slot = p.week.open[i];
    std::string member = "NOBODY HAS ROOM FOR IT";
    // No person means that no member could take the slot. The mark is for a slot whose job is in
    // the member's schedule already; loadLines explains it.
    if (const std::optional<float> person = p.personOf[i])
      member = dialogue::rightAligned(number(*person), 5) + " " + nameOf(p, *person) +
               (slot.heldBy ? "*" : "");
    lines.push_back(slotLine(number(slot.slot), dialogue::dayName(slot.day), number(slot.job),
                             dialogue::printFormColumn(static_cast<float>(slot.value), 9), member));
  }
  return lines;
}

// The members left out, the loads, the average, and what the marks mean.
std::vector<std::string> loadLines(const Proposal& p) {
  std::vector<std::string> lines{""};
  bool anyHeld = false;
  // The explanation of the mark is printed only where some slot is held already.
  for (const OpenSlot& slot : p.week.open) anyHeld = anyHeld || slot.heldBy.has_value();
  if (anyHeld) {
    lines.push_back("*: IN THE MEMBER'S SCHEDULE ALREADY; ONLY THE SLOT IS WRITTEN.");
    lines.push_back("");
  }
  for (const WeekMember& m : p.week.members) {
    const std::string who =
        dialogue::rightAligned(number(m.person), 8) + "  " + shownName(m.name) + "  ";
    // Only the first reason that fits is given, so the order matters: a member who must sign on
    // and is away as well gets the first line only. The test for the whole week stands before the
    // one for single days, which would otherwise list all seven. A member with no restriction gets
    // no line.
    if (m.signOnFirst)
      lines.push_back(who + "MUST SIGN ON FIRST: GIVEN NO JOB");
    else if (m.freeEntries == 0)
      lines.push_back(who + "SCHEDULE LIST FULL: GIVEN NO JOB");
    else if (m.awayAllWeek())
      lines.push_back(who + "AWAY ALL WEEK: GIVEN NO JOB");
    else if (!daysAway(m).empty())
      lines.push_back(who + "AWAY " + daysAway(m) + ": NO JOB OF THOSE DAYS");
  }
  lines.push_back("");
  lines.push_back(memberLine("MEMBER", "NAME", "BEFORE", "AFTER", "DAYS", "PER DAY"));
  double before = 0, after = 0, days = 0;
  for (size_t i = 0; i < p.week.members.size(); ++i) {
    const WeekMember& m = p.week.members[i];
    before += m.load();
    after += p.loadAfter[i];
    days += m.daysPresent;
    // Left blank for a member with no day present, as there is nothing to divide by. A load of 12
    // over 24 days shows as 0.5.
    const std::string perDay =
        m.daysPresent > 0 ? dialogue::numberColumn(p.loadAfter[i] / m.daysPresent, 10) : "";
    lines.push_back(memberLine(number(m.person), shownName(m.name),
                               dialogue::numberColumn(m.load(), 10),
                               dialogue::numberColumn(p.loadAfter[i], 10),
                               dialogue::rightAligned(number(m.daysPresent), 6), perDay));
  }
  // At least 1, so that a group without members gives averages of 0 instead of a division by zero.
  const double count = static_cast<double>(std::max<size_t>(p.week.members.size(), 1));
  // The group's figure per day is the whole load over all the days, not the mean of the members'
  // figures. Loads of 10 over 10 days and 10 over 30 days give 20 / 40 = 0.5, where the mean of 1
  // and 0.33 would be 0.67.
  lines.push_back(memberLine("", "THE GROUP'S AVERAGE", dialogue::numberColumn(before / count, 10),
                             dialogue::numberColumn(after / count, 10), "",
                             days > 0 ? dialogue::numberColumn(after / days, 10) : ""));
  lines.push_back("");
  lines.push_back("LOAD: THE VALUE OF THE MEMBER'S JOBS THIS WEEK AND OF THOSE DONE");
  lines.push_back("IN THE LAST FOUR WEEKS. DAYS: THE DAYS PRESENT IN THOSE FOUR WEEKS AND");
  lines.push_back("THIS ONE. PER DAY: THE LOAD AFTER OVER THOSE DAYS, WHICH THE SHARE-OUT EVENS.");
  return lines;
}

Proposal proposalNow(ShareOutFiles& files) {
  return proposeShareOut(readShareOutWeek(files, fourWeeksAgo()));
}

// The security number as PLANNER checks it; false (after saying so) when the
// share-out must not go on.
bool securityNumberIsRight(rt::Console& console) {
  switch (dialogue::askSecurityNumber(console, "WHAT IS YOUR SECURITY NUMBER")) {
    case dialogue::SecurityAnswer::Right:
      return true;
    case dialogue::SecurityAnswer::Wrong:
      console.printLine({"GO SEE THE MANAGER"});
      return false;
    case dialogue::SecurityAnswer::NoSetting:
    case dialogue::SecurityAnswer::SettingRefused:
      break;
  }
  console.printLine({"NO VALID SECURITY SETTING IN PLANNER.CFG: GO SEE THE MANAGER"});
  return false;
}

std::string slotText(const OpenSlot& slot) {
  return "SLOT " + number(slot.slot);
}

// Places the proposal, slot by slot; says what could not be placed. Where a
// write fails, what was placed is taken back before the failure is reported.
void placeProposal(rt::Console& console, ShareOutFiles& files, const Proposal& p,
                   float todaysBase) {
  // Every slot reported to onEach counts as proposed, but only Given counts as placed. onEach
  // reads personOf[i] without a test, so it may be called only for slots that have a member.
  int placed = 0, proposed = 0;
  auto onEach = [&](size_t i, Placed outcome) {
    ++proposed;
    const OpenSlot& slot = p.week.open[i];
    const std::string who = "MEMBER " + number(*p.personOf[i]);
    switch (outcome) {
      case Placed::Given:
        ++placed;
        break;
      case Placed::SlotChanged:
        console.printLine({slotText(slot), " WAS CHANGED MEANWHILE: IT IS LEFT AS IT IS."});
        break;
      case Placed::MemberCannot:
        console.printLine({who, " CAN TAKE NO JOB NOW: ", slotText(slot), " IS LEFT AS IT IS."});
        break;
      // The job reached the member's schedule but not the slot, so it is reported and not counted
      // as placed.
      case Placed::ListedOnly:
        console.printLine({slotText(slot), " WAS CHANGED MEANWHILE: ITS JOB IS IN THE SCHEDULE"});
        console.printLine({"OF ", who, " ALL THE SAME."});
        break;
    }
  };
  auto onCutShort = [&](int left) {
    // What was printed so far goes out first, so that the error lines, on another stream, do not
    // appear ahead of it.
    console.flush();
    // 0 means that everything placed was taken back; otherwise some changes made by another
    // station were left standing.
    if (left == 0) {
      console.printErrorLine({"NO GOOD - THE JOBS COULD NOT ALL BE PLACED: NONE OF THEM IS."});
    } else {
      console.printErrorLine({"NO GOOD - THE JOBS COULD NOT ALL BE PLACED, AND WHERE ANOTHER"});
      console.printErrorLine({"STATION CHANGED ONE MEANWHILE, ITS CHANGE STAYS."});
    }
  };
  placeWholeOrNothing(files, p, todaysBase, onEach, onCutShort);
  console.printLine({number(placed), " OF ", number(proposed), " JOBS ARE PLACED."});
}

}  // namespace

// Nothing is read or asked beyond the security number until it is right. The files then stay open
// through the list and the question, because placeProposal writes through them.
void shareOutJobs(rt::Console& console) {
  dialogue::showHeading(console, kHeading);
  console.printLine();
  if (securityNumberIsRight(console)) {
    const float todaysBase = df::dayBase(dialogue::askTodaysDayNumber(console));
    ShareOutFiles files;
    openShareOutFiles(files);
    const Proposal proposal = proposalNow(files);
    if (proposal.week.open.empty()) {
      console.printLine({kNothingOpen});
    } else {
      dialogue::Pager pager(console, headingLines());
      // Both tables go into one list, so the pager breaks them into screens as a single run. Its
      // finish() is not called: the yes/no question takes the place of the last PRESS RETURN.
      std::vector<std::string> lines = slotLines(proposal);
      for (std::string& line : loadLines(proposal)) lines.push_back(std::move(line));
      for (const std::string& line : lines)
        if (!pager.line(line)) break;
      console.printLine();
      // Leaving the list unread is no yes.
      if (!pager.left() && dialogue::askYesNo(console, "DO YOU WISH TO PLACE THESE (Y/N)")) {
        console.printLine();
        placeProposal(console, files, proposal, todaysBase);
      } else {
        // Reached both by a no and by leaving the list with 0, in which case the question is not
        // asked at all.
        console.printLine({"NOTHING HAS BEEN PLACED."});
      }
    }
    closeShareOutFiles(files);
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

// The dry run: it asks nothing, writes no slot and prints without a pager, so the output can go to
// a file. The files are closed before printing, since the proposal holds all that the lines need.
// An empty week is no failure and returns 0 as well.
int printShareOut(rt::Console& console, const rt::Operands&) {
  ShareOutFiles files;
  openShareOutFiles(files);
  const Proposal proposal = proposalNow(files);
  closeShareOutFiles(files);
  if (proposal.week.open.empty()) {
    for (const char* line : {"", kHeading, "", kNothingOpen}) console.printLine({line});
    return 0;
  }
  for (const std::string& line : headingLines()) console.printLine({line});
  for (const std::string& line : slotLines(proposal)) console.printLine({line});
  for (const std::string& line : loadLines(proposal)) console.printLine({line});
  return 0;
}

}  // namespace duties
