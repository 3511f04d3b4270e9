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
constexpr size_t kNameWidth = 27;

std::string number(double value) {
  return rt::canonicalNumberText(static_cast<float>(value));
}
// Loads are shown to one decimal place.
std::string load(double value) {
  return number(std::round(value * 10) / 10);
}

// A member's name in its column: cut to the column, then shown safely.
std::string shownName(std::string_view name) {
  return dialogue::shownText(dialogue::leftAligned(name, kNameWidth));
}

std::string nameOf(const Proposal& p, float person) {
  return shownName(p.week.members[static_cast<size_t>(person) - 1].name);
}

std::string slotLine(std::string_view slot, std::string_view day, std::string_view job,
                     std::string_view value, std::string_view member) {
  return dialogue::withoutTrailingBlanks(
      dialogue::rightAligned(slot, 5) + "  " + dialogue::leftAligned(day, 19) + "  " +
      dialogue::rightAligned(job, 5) + "  " + dialogue::rightAligned(value, 7) + "  " +
      std::string(member));
}

std::string memberLine(std::string_view person, std::string_view name, std::string_view before,
                       std::string_view after) {
  return dialogue::withoutTrailingBlanks(
      dialogue::rightAligned(person, 8) + "  " + dialogue::leftAligned(name, kNameWidth) +
      dialogue::rightAligned(before, 10) + dialogue::rightAligned(after, 10));
}

std::vector<std::string> headingLines() {
  return {"", kHeading, "", slotLine("SLOT", "DAY", "JOB", "VALUE", "MEMBER")};
}

std::vector<std::string> slotLines(const Proposal& p) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < p.week.open.size(); ++i) {
    const OpenSlot& slot = p.week.open[i];
    std::string member = "NOBODY HAS ROOM FOR IT";
    if (const std::optional<float> person = p.personOf[i])
      member = dialogue::rightAligned(number(*person), 5) + " " + nameOf(p, *person) +
               (slot.heldBy ? "*" : "");
    lines.push_back(slotLine(number(slot.slot), dialogue::dayName(slot.day), number(slot.job),
                             number(slot.value), member));
  }
  return lines;
}

// The members left out, the loads, the average, and what the marks mean.
std::vector<std::string> loadLines(const Proposal& p) {
  std::vector<std::string> lines{""};
  bool anyHeld = false;
  for (const OpenSlot& slot : p.week.open) anyHeld = anyHeld || slot.heldBy.has_value();
  if (anyHeld) {
    lines.push_back("*: IN THE MEMBER'S SCHEDULE ALREADY; ONLY THE SLOT IS WRITTEN.");
    lines.push_back("");
  }
  for (const WeekMember& m : p.week.members) {
    const std::string who =
        dialogue::rightAligned(number(m.person), 8) + "  " + shownName(m.name) + "  ";
    if (m.signOnFirst)
      lines.push_back(who + "MUST SIGN ON FIRST: GIVEN NO JOB");
    else if (m.freeEntries == 0)
      lines.push_back(who + "SCHEDULE LIST FULL: GIVEN NO JOB");
  }
  lines.push_back("");
  lines.push_back(memberLine("MEMBER", "NAME", "BEFORE", "AFTER"));
  double before = 0, after = 0;
  for (size_t i = 0; i < p.week.members.size(); ++i) {
    const WeekMember& m = p.week.members[i];
    before += m.load();
    after += p.loadAfter[i];
    lines.push_back(
        memberLine(number(m.person), shownName(m.name), load(m.load()), load(p.loadAfter[i])));
  }
  const double count = static_cast<double>(std::max<size_t>(p.week.members.size(), 1));
  lines.push_back(memberLine("", "THE GROUP'S AVERAGE", load(before / count), load(after / count)));
  lines.push_back("");
  lines.push_back("LOAD: THE VALUE OF THE MEMBER'S JOBS THIS WEEK AND OF THOSE DONE");
  lines.push_back("IN THE LAST FOUR WEEKS.");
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
    const float todaysBase = df::dayBase(dialogue::askTodaysDayNumber(console));
    ShareOutFiles files;
    openShareOutFiles(files);
    const Proposal proposal = proposalNow(files);
    if (proposal.week.open.empty()) {
      console.printLine({kNothingOpen});
    } else {
      dialogue::Pager pager(console, headingLines());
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
  for (const std::string& line : headingLines()) console.printLine({line});
  for (const std::string& line : slotLines(proposal)) console.printLine({line});
  for (const std::string& line : loadLines(proposal)) console.printLine({line});
  return 0;
}

}  // namespace duties
