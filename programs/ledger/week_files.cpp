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

// A day on paper: the lines that head it (again on each page it goes on to),
// and the rest.
struct DayBlock {
  std::vector<std::string> heading;
  std::vector<std::string> body;
};

class PageWriter {
 public:
  explicit PageWriter(std::string title) : title_(std::move(title)) {}

  void add(const DayBlock& block) {
    const size_t size = block.heading.size() + block.body.size();
    const size_t before = daysOnPage_ > 0 ? 1 : 0;
    if (lines_.empty() || (daysOnPage_ > 0 && lines_.size() + before + size > kPageLines)) {
      newPage();
    } else if (before) {
      lines_.push_back("");
    }
    for (const std::string& line : block.heading) lines_.push_back(line);
    for (const std::string& line : block.body) {
      if (lines_.size() >= kPageLines) {
        newPage();
        // The day's name says that it goes on; the column heading comes again.
        for (size_t i = 0; i < block.heading.size(); ++i)
          lines_.push_back(block.heading[i] + (i == 0 ? " (CONTINUED)" : ""));
      }
      lines_.push_back(line);
    }
    ++daysOnPage_;
  }

  std::string finish() {
    flushPage();
    return text_;
  }

 private:
  void newPage() {
    flushPage();
    ++page_;
    const std::string number = "PAGE " + std::to_string(page_);
    lines_.push_back(title_ + dialogue::rightAligned(number, 80 - title_.size()));
    lines_.push_back("");
    daysOnPage_ = 0;
  }

  void flushPage() {
    if (lines_.empty()) return;
    if (page_ > 1) text_ += '\f';
    // A listing for a printer: a stored control byte would drive it.
    for (const std::string& line : lines_) text_ += dialogue::shownText(line) + "\n";
    lines_.clear();
  }

  std::string title_;
  std::vector<std::string> lines_;
  std::string text_;
  int page_ = 0;
  int daysOnPage_ = 0;
};

}  // namespace

namespace {

std::string titleOf(const WeekSnapshot& week) {
  const std::string moment = rt::momentText(week.moment);
  if (!week.member) return "THE PUBLIC RECORD: THE WEEKLY CALENDAR AS OF " + moment;
  return "THE JOBS OF MEMBER " + rt::canonicalNumberText(*week.member) + " AS OF " + moment;
}

}  // namespace

WeekFiles composeWeek(const WeekSnapshot& week) {
  PageWriter pages(titleOf(week));
  WeekFiles files;
  files.csv = df::csvRecord(
      {"DAY", "DAY NAME", "SLOT", "JOB", "DESCRIPTION", "VALUE", "PERSON", "NAME", "ONCE"});
  for (const WeekDay& day : week.days) {
    const float d = static_cast<float>(day.number);
    DayBlock block;
    block.heading = {std::string(dialogue::dayName(day.number)) + ", SLOTS " +
                         rt::canonicalNumberText(df::firstSlot(d)) + " TO " +
                         rt::canonicalNumberText(df::lastSlot(d)),
                     PublicRecord::listHeading()};
    if (day.slots.empty()) block.body.push_back("   NO JOBS ON THIS DAY YET.");
    for (const SlotEntry& entry : day.slots) {
      block.body.push_back(PublicRecord::slotLine(entry));
      files.csv +=
          df::csvRecord({rt::canonicalNumberText(d), dialogue::dayName(day.number),
                         rt::canonicalNumberText(entry.slot), rt::canonicalNumberText(entry.job),
                         df::spreadsheetText(entry.description.value_or("")),
                         rt::canonicalNumberText(entry.value),
                         entry.person == df::kNone ? "" : rt::canonicalNumberText(entry.person),
                         df::spreadsheetText(entry.name.value_or("")), entry.once ? "YES" : "NO"});
    }
    block.body.push_back("DAY TOTAL: " + rt::canonicalNumberText(day.total));
    pages.add(block);
  }
  files.text = pages.finish();
  files.page = weekPage(week);
  files.calendar = weekCalendar(week);
  return files;
}

std::vector<std::string> writeWeekFiles(const std::string& folder, const WeekSnapshot& week) {
  const WeekFiles files = composeWeek(week);
  const std::vector<std::string> paths{folder + "/" + kWeekTextFile, folder + "/" + kWeekCsvFile,
                                       folder + "/" + kWeekPageFile,
                                       folder + "/" + kWeekCalendarFile};
  rt::trapped([&] {
    rt::replaceTogether(folder + "/" + kExportRecordFile, paths,
                        {files.text, files.csv, files.page, files.calendar});
  });
  return paths;
}

}  // namespace ledger
