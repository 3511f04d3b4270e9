#include "programs/duties/share_out.h"

#include <cmath>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/days.h"
#include "programs/dialogue/number_column.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/shown_text.h"
#include "programs/dialogue/todays_day.h"
#include "programs/duties/manager_check.h"
#include "programs/duties/share_out_plan.h"
#include "programs/duties/share_out_take_back.h"
#include "programs/duties/share_out_week.h"
#include "runtime/terminal/number_form.h"

namespace duties {

namespace {

constexpr const char* kHeading = "SHARE OUT THE JOBS THAT NOBODY HAS";
constexpr const char* kNothingOpen =
    "EVERY JOB OF THE WEEK HAS A MEMBER: THERE IS NOTHING TO SHARE OUT.";
// The loads table's name column, and what a slot line leaves for a name.
constexpr size_t kNameWidth = 27;
constexpr size_t kSlotNameWidth = 30;

std::string number(double value) {
  return rt::canonicalNumberText(static_cast<float>(value));
}
// A name is never cut: `prefix`, the name's first part in a column of
// `width` and `suffix`; what is left of the name goes on, line by line, in the
// same column below. Shown safely, whatever bytes the record holds.
std::vector<std::string> withName(const std::string& prefix, std::string_view storedName,
                                  size_t width, const std::string& suffix = {}) {
  const std::vector<std::string> parts =
      dialogue::wrapText(dialogue::shownText(dialogue::withoutTrailingBlanks(storedName)), width);
  std::vector<std::string> lines{
      dialogue::withoutTrailingBlanks(prefix + dialogue::leftAligned(parts[0], width) + suffix)};
  for (size_t i = 1; i < parts.size(); ++i)
    lines.push_back(std::string(prefix.size(), ' ') + parts[i]);
  return lines;
}

// The columns of a slot: the mark stands alone before the member's number.
std::string slotLine(std::string_view slot, std::string_view day, std::string_view job,
                     std::string_view value, std::string_view mark, std::string_view member) {
  return dialogue::rightAligned(slot, 5) + "  " + dialogue::leftAligned(day, 19) + "  " +
         dialogue::rightAligned(job, 5) + dialogue::rightAligned(value, 9) + " " +
         std::string(mark) + std::string(member);
}

std::string memberColumns(std::string_view person, std::string_view name) {
  return dialogue::rightAligned(person, 8) + "  " + dialogue::leftAligned(name, kNameWidth);
}

// The figures after a member's name: load before and after, the days
// present, the load after per day.
std::string loadColumns(std::string_view before, std::string_view after, std::string_view days,
                        std::string_view perDay) {
  return dialogue::rightAligned(before, 10) + dialogue::rightAligned(after, 10) +
         dialogue::rightAligned(days, 6) + dialogue::rightAligned(perDay, 10);
}

std::string loadsHeadingLine() {
  return memberColumns("MEMBER", "NAME") + loadColumns("BEFORE", "AFTER", "DAYS", "PER DAY");
}

// "MON TUE": the days of the week a member is away.
std::string daysAway(const WeekMember& m) {
  static const char* const kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
  std::string days;
  for (int d = 0; d < 7; ++d)
    if (!((m.presentThisWeek >> d) & 1U)) days += std::string(days.empty() ? "" : " ") + kDays[d];
  return days;
}

std::vector<std::string> headingLines() {
  return {"", kHeading, "", slotLine("SLOT", "DAY", "JOB", "VALUE", " ", "MEMBER")};
}

std::vector<std::string> loadsHeadingLines() {
  return {"", kHeading, "", loadsHeadingLine()};
}

void append(std::vector<std::string>& lines, std::vector<std::string> more) {
  for (std::string& line : more) lines.push_back(std::move(line));
}

// The members given no job, or none on the days they are away, and why.
std::vector<std::string> leftOutLines(const Proposal& p) {
  std::vector<std::string> leftOut;
  for (const WeekMember& m : p.week.members) {
    std::string why;
    if (m.signOnFirst)
      why = "MUST SIGN ON FIRST: GIVEN NO JOB";
    else if (m.freeEntries == 0)
      why = "SCHEDULE LIST FULL: GIVEN NO JOB";
    else if (m.awayAllWeek())
      why = "AWAY ALL WEEK: GIVEN NO JOB";
    else if (!daysAway(m).empty())
      why = "AWAY " + daysAway(m) + ": NO JOB OF THOSE DAYS";
    if (!why.empty())
      append(leftOut, withName(dialogue::rightAligned(number(m.person), 8) + "  ", m.name,
                               kNameWidth, "  " + why));
  }
  return leftOut;
}

// The slots and the member proposed for each, what the mark means, and
// the members left out.
std::vector<std::string> slotLines(const Proposal& p) {
  std::vector<std::string> lines;
  bool anyHeld = false;
  for (size_t i = 0; i < p.week.open.size(); ++i) {
    const OpenSlot& slot = p.week.open[i];
    const std::optional<float> person = p.personOf[i];
    const std::string mark = person && slot.heldBy ? "*" : " ";
    anyHeld = anyHeld || mark == "*";
    const std::string start =
        slotLine(number(slot.slot), dialogue::dayName(slot.day), number(slot.job),
                 dialogue::printFormColumn(static_cast<float>(slot.value), 9), mark, "");
    if (!person) {
      lines.push_back(start + "NOBODY HAS ROOM FOR IT");
      continue;
    }
    append(lines, withName(start + dialogue::rightAligned(number(*person), 5) + " ",
                           p.week.members[static_cast<size_t>(*person) - 1].name, kSlotNameWidth));
  }
  if (anyHeld) {
    lines.push_back("");
    lines.push_back("*: IN THE MEMBER'S SCHEDULE ALREADY; ONLY THE SLOT IS WRITTEN.");
  }
  std::vector<std::string> leftOut = leftOutLines(p);
  if (!leftOut.empty()) {
    lines.push_back("");
    append(lines, std::move(leftOut));
  }
  return lines;
}

// Under the loads' heading: each member's load before and after, the days
// present and the load per day, the group's average; then what the figures
// mean (kLoadNoteLines lines, kept together).
constexpr size_t kLoadNoteLines = 3;
std::vector<std::string> loadLines(const Proposal& p) {
  std::vector<std::string> lines;
  double before = 0, after = 0, days = 0;
  for (size_t i = 0; i < p.week.members.size(); ++i) {
    const WeekMember& m = p.week.members[i];
    before += m.load();
    after += p.loadAfter[i];
    days += m.daysPresent;
    const std::string perDay =
        m.daysPresent > 0 ? dialogue::numberColumn(p.loadAfter[i] / m.daysPresent, 10) : "";
    append(lines, withName(dialogue::rightAligned(number(m.person), 8) + "  ", m.name, kNameWidth,
                           loadColumns(dialogue::numberColumn(m.load(), 10),
                                       dialogue::numberColumn(p.loadAfter[i], 10),
                                       number(m.daysPresent), perDay)));
  }
  const double count = static_cast<double>(std::max<size_t>(p.week.members.size(), 1));
  lines.push_back(dialogue::withoutTrailingBlanks(
      memberColumns("", "THE GROUP'S AVERAGE") +
      loadColumns(dialogue::numberColumn(before / count, 10),
                  dialogue::numberColumn(after / count, 10), "",
                  days > 0 ? dialogue::numberColumn(after / days, 10) : "")));
  lines.push_back("");
  lines.push_back("LOAD: THE VALUE OF THE MEMBER'S JOBS THIS WEEK AND OF THOSE DONE");
  lines.push_back("IN THE LAST FOUR WEEKS. DAYS: THE DAYS PRESENT IN THOSE FOUR WEEKS AND");
  lines.push_back("THIS ONE. PER DAY: THE LOAD AFTER OVER THOSE DAYS, WHICH THE SHARE-OUT EVENS.");
  return lines;
}

Proposal proposalNow(ShareOutFiles& files) {
  return proposeShareOut(readShareOutWeek(files, fourWeeksAgo()));
}

std::string slotText(const OpenSlot& slot) {
  return "SLOT " + number(slot.slot);
}

// Places the proposal, slot by slot; says what could not be placed. Where a
// write fails, what was placed is taken back before the failure is reported.
void placeProposal(rt::Console& console, ShareOutFiles& files, const Proposal& p,
                   float todaysBase) {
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
      case Placed::ListedOnly:
        console.printLine({slotText(slot), " WAS CHANGED MEANWHILE: ITS JOB IS IN THE SCHEDULE"});
        console.printLine({"OF ", who, " ALL THE SAME."});
        break;
    }
  };
  auto onCutShort = [&](int left) {
    console.flush();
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

void shareOutJobs(rt::Console& console) {
  dialogue::showHeading(console, kHeading);
  console.printLine();
  if (managerKnowsTheSecurityNumber(console)) {
    console.printLine();
    console.printLine({"TODAY'S DAY TELLS WHICH JOBS ARE STILL AHEAD THIS WEEK: A MEMBER WHOSE"});
    console.printLine({"CURRENT JOB IS BEFORE TODAY TAKES THE FIRST JOB GIVEN AFTER TODAY AS THE"});
    console.printLine({"CURRENT ONE."});
    const float todaysBase = df::dayBase(dialogue::askTodaysDayNumber(console));
    ShareOutFiles files;
    openShareOutFiles(files);
    const Proposal proposal = proposalNow(files);
    if (proposal.week.open.empty()) {
      console.printLine({kNothingOpen});
    } else {
      dialogue::Pager pager(console, headingLines());
      for (const std::string& line : slotLines(proposal))
        if (!pager.line(line)) break;
      const std::vector<std::string> loads = loadLines(proposal);
      const size_t note = loads.size() - kLoadNoteLines;
      // The note is never parted by a screen's end: where it does not fit, it
      // starts the next screen, under the loads' heading.
      bool going = pager.startPart(loadsHeadingLines(), {"", loadsHeadingLine()}, loads.size());
      for (size_t i = 0; going && i < loads.size(); ++i) {
        if (i == note) going = pager.startPart(loadsHeadingLines(), {}, kLoadNoteLines);
        going = going && pager.line(loads[i]);
      }
      console.printLine();
      // Leaving the list unread is no yes.
      if (!pager.left() && dialogue::askYesNo(console, "DO YOU WISH TO PLACE THESE (Y/N)")) {
        console.printLine();
        placeProposal(console, files, proposal, todaysBase);
      } else {
        console.printLine({"NOTHING HAS BEEN PLACED."});
      }
    }
    closeShareOutFiles(files);
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

int printShareOut(rt::Console& console, const rt::Operands&) {
  // Said as every other form says it, before a file is opened.
  if (!df::dataSetPresent()) {
    console.printErrorLine(
        {"NO GOOD - THERE IS NO DATA SET IN THIS FOLDER: THERE IS NOTHING TO SHARE OUT."});
    return 1;
  }
  ShareOutFiles files;
  openShareOutFiles(files);
  const Proposal proposal = proposalNow(files);
  closeShareOutFiles(files);
  if (proposal.week.open.empty()) {
    for (const char* line : {"", kHeading, "", kNothingOpen}) console.printLine({line});
    return 0;
  }
  std::vector<std::string> lines = headingLines();
  append(lines, slotLines(proposal));
  append(lines, {"", loadsHeadingLine()});
  append(lines, loadLines(proposal));
  for (const std::string& line : lines) console.printLine({line});
  return 0;
}

}  // namespace duties
