#include "programs/ledger/week_files.h"

#include "datafiles/csv.h"
#include "datafiles/data_files.h"
#include "datafiles/days.h"
#include "datafiles/slot_record.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/shown_text.h"
#include "programs/ledger/week_calendar.h"
#include "programs/ledger/week_page.h"
#include "runtime/changes/files_together.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

// WEEK.TXT's pages, each written once it is full: a day's lines are handed
// over one at a time, after its heading and how many there are.
class PageWriter {
 public:
  PageWriter(std::string title, const rt::ContentSink& sink)
      : title_(std::move(title)), sink_(sink) {}

  // A day that fits on the page so far goes on it, after a blank line;
  // another starts a page.
  void beginDay(std::vector<std::string> heading, size_t bodyLines) {
    heading_ = std::move(heading);
    const size_t size = heading_.size() + bodyLines;
    const size_t before = daysOnPage_ > 0 ? 1 : 0;
    if (lines_.empty() || (daysOnPage_ > 0 && lines_.size() + before + size > kPageLines)) {
      newPage();
    } else if (before) {
      lines_.push_back("");
    }
    for (const std::string& line : heading_) lines_.push_back(line);
  }
  void line(std::string text) {
    if (lines_.size() >= kPageLines) {
      newPage();
      // The day's name says that it goes on; the column heading comes again.
      for (size_t i = 0; i < heading_.size(); ++i)
        lines_.push_back(heading_[i] + (i == 0 ? " (CONTINUED)" : ""));
    }
    lines_.push_back(std::move(text));
  }
  void endDay() { ++daysOnPage_; }

  void finish() { flushPage(); }

 private:
  void newPage() {
    // The finished page is flushed before the number goes up, because flushPage() judges by page_
    // whether a form feed is due; the other way round, page 1 would begin with one.
    flushPage();
    ++page_;
    const std::string number = "PAGE " + std::to_string(page_);
    // Brings the line to 80 columns: a title of 60 leaves 20, with the page number at their right
    // end. The title must not exceed 80 characters, as the unsigned subtraction would wrap round.
    lines_.push_back(title_ + dialogue::rightAligned(number, 80 - title_.size()));
    lines_.push_back("");
    daysOnPage_ = 0;
  }

  void flushPage() {
    if (lines_.empty()) return;
    std::string page;
    if (page_ > 1) page += '\f';
    // A listing for a printer: a stored control byte would drive it.
    for (const std::string& line : lines_) page += dialogue::shownText(line) + "\n";
    sink_(page);
    lines_.clear();
  }

  std::string title_;
  const rt::ContentSink& sink_;
  std::vector<std::string> heading_;
  std::vector<std::string> lines_;
  int page_ = 0;
  int daysOnPage_ = 0;
};

std::string titleOf(const WeekSnapshot& week) {
  const std::string moment = rt::momentText(week.moment);
  if (!week.member) return "THE PUBLIC RECORD: THE WEEKLY CALENDAR AS OF " + moment;
  return "THE JOBS OF MEMBER " + rt::canonicalNumberText(*week.member) + " AS OF " + moment;
}

void writeListing(HeldWeek& week, const rt::ContentSink& sink) {
  PageWriter pages(titleOf(week.facts()), sink);
  for (const WeekDay& day : week.facts().days) {
    const float d = static_cast<float>(day.number);
    pages.beginDay({std::string(dialogue::dayName(day.number)) + ", SLOTS " +
                        rt::canonicalNumberText(df::firstSlot(d)) + " TO " +
                        rt::canonicalNumberText(df::lastSlot(d)),
                    PublicRecord::listHeading()},
                   std::max<size_t>(day.slots, 1) + 1);
    if (day.memberAway)
      pages.line(day.number <= 7 ? "   AWAY ON THIS DAY." : "   AWAY ALL WEEK.");
    else if (day.slots == 0)
      pages.line("   NO JOBS ON THIS DAY YET.");
    week.forEachSlot(day.number,
                     [&](const SlotEntry& entry) { pages.line(PublicRecord::slotLine(entry)); });
    pages.line("DAY TOTAL: " + rt::canonicalNumberText(day.total));
    pages.endDay();
  }
  pages.finish();
}

// A stored text in a cell: printable (a control byte would drive the terminal
// that shows the file), and never taken for a formula. WEEK.CSV is never read
// back, so nothing needs the bytes as stored.
std::string sheetText(const std::string& stored) {
  return df::spreadsheetText(dialogue::shownText(stored));
}

void writeSpreadsheet(HeldWeek& week, const rt::ContentSink& sink) {
  sink(df::csvRecord(
      {"DAY", "DAY NAME", "SLOT", "JOB", "DESCRIPTION", "VALUE", "PERSON", "NAME", "ONCE"}));
  for (const WeekDay& day : week.facts().days) {
    const std::string number = rt::canonicalNumberText(static_cast<float>(day.number));
    week.forEachSlot(day.number, [&](const SlotEntry& entry) {
      sink(df::csvRecord({number, dialogue::dayName(day.number),
                          rt::canonicalNumberText(entry.slot), rt::canonicalNumberText(entry.job),
                          sheetText(entry.description.value_or("")),
                          rt::canonicalNumberText(entry.value),
                          entry.person == df::kNone ? "" : rt::canonicalNumberText(entry.person),
                          sheetText(entry.name.value_or("")), entry.once ? "YES" : "NO"}));
    });
  }
}

}  // namespace

std::vector<std::string> writeWeekFiles(const std::string& folder, HeldWeek& week,
                                        const Reminder& remind) {
  const std::vector<std::string> paths{folder + "/" + kWeekTextFile, folder + "/" + kWeekCsvFile,
                                       folder + "/" + kWeekPageFile,
                                       folder + "/" + kWeekCalendarFile};
  rt::trapped([&] {
    rt::replaceTogether(
        folder + "/" + kExportRecordFile, paths,
        std::vector<rt::ContentMaker>{
            [&](const rt::ContentSink& sink) { writeListing(week, sink); },
            [&](const rt::ContentSink& sink) { writeSpreadsheet(week, sink); },
            [&](const rt::ContentSink& sink) { writeWeekPage(week, sink); },
            [&](const rt::ContentSink& sink) { writeWeekCalendar(week, remind, sink); }});
  });
  return paths;
}

}  // namespace ledger
