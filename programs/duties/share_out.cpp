#include "programs/duties/share_out.h"

#include <cmath>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/days.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/shown_text.h"
#include "programs/dialogue/todays_day.h"
#include "programs/duties/manager_check.h"
#include "programs/duties/share_out_plan.h"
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
// Loads are shown to one decimal place.
std::string load(double value) {
  return number(std::round(value * 10) / 10);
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
         dialogue::rightAligned(job, 5) + "  " + dialogue::rightAligned(value, 7) + " " +
         std::string(mark) + std::string(member);
}

std::string memberColumns(std::string_view person, std::string_view name) {
  return dialogue::rightAligned(person, 8) + "  " + dialogue::leftAligned(name, kNameWidth);
}

std::string loadsHeadingLine() {
  return memberColumns("MEMBER", "NAME") + dialogue::rightAligned("BEFORE", 10) +
         dialogue::rightAligned("AFTER", 10);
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

// The slots and the member proposed for each, and what the mark means.
std::vector<std::string> slotLines(const Proposal& p) {
  std::vector<std::string> lines;
  bool anyHeld = false;
  for (size_t i = 0; i < p.week.open.size(); ++i) {
    const OpenSlot& slot = p.week.open[i];
    const std::optional<float> person = p.personOf[i];
    const std::string mark = person && slot.heldBy ? "*" : " ";
    anyHeld = anyHeld || mark == "*";
    const std::string start = slotLine(number(slot.slot), dialogue::dayName(slot.day),
                                       number(slot.job), number(slot.value), mark, "");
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
  return lines;
}

// Under the loads' heading: each member's load before and after, the
// group's average, the members left out, and what a load is.
std::vector<std::string> loadLines(const Proposal& p) {
  std::vector<std::string> lines;
  double before = 0, after = 0;
  for (size_t i = 0; i < p.week.members.size(); ++i) {
    const WeekMember& m = p.week.members[i];
    before += m.load();
    after += p.loadAfter[i];
    append(lines, withName(dialogue::rightAligned(number(m.person), 8) + "  ", m.name, kNameWidth,
                           dialogue::rightAligned(load(m.load()), 10) +
                               dialogue::rightAligned(load(p.loadAfter[i]), 10)));
  }
  const double count = static_cast<double>(std::max<size_t>(p.week.members.size(), 1));
  lines.push_back(memberColumns("", "THE GROUP'S AVERAGE") +
                  dialogue::rightAligned(load(before / count), 10) +
                  dialogue::rightAligned(load(after / count), 10));
  std::vector<std::string> leftOut;
  for (const WeekMember& m : p.week.members) {
    const char* why = m.signOnFirst        ? "  MUST SIGN ON FIRST: GIVEN NO JOB"
                      : m.freeEntries == 0 ? "  SCHEDULE LIST FULL: GIVEN NO JOB"
                                           : nullptr;
    if (why)
      append(leftOut,
             withName(dialogue::rightAligned(number(m.person), 8) + "  ", m.name, kNameWidth, why));
  }
  if (!leftOut.empty()) {
    lines.push_back("");
    append(lines, std::move(leftOut));
  }
  lines.push_back("");
  lines.push_back("LOAD: THE VALUE OF THE MEMBER'S JOBS THIS WEEK AND OF THOSE DONE IN 4 WEEKS.");
  return lines;
}

Proposal proposalNow(ShareOutFiles& files) {
  return proposeShareOut(readShareOutWeek(files, fourWeeksAgo()));
}

std::string slotText(const OpenSlot& slot) {
  return "SLOT " + number(slot.slot);
}

// Places the proposal, slot by slot; says what could not be placed.
void placeProposal(rt::Console& console, ShareOutFiles& files, const Proposal& p,
                   float todaysBase) {
  int placed = 0, proposed = 0;
  for (size_t i = 0; i < p.week.open.size(); ++i) {
    const std::optional<float> person = p.personOf[i];
    if (!person) continue;
    ++proposed;
    const OpenSlot& slot = p.week.open[i];
    const std::string who = "MEMBER " + number(*person);
    switch (placeJob(files, slot, *person, todaysBase)) {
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
  }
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
      if (pager.startPart(loadsHeadingLines(), {"", loadsHeadingLine()}, loads.size()))
        for (const std::string& line : loads)
          if (!pager.line(line)) break;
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
