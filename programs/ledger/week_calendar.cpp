/*
 * Writes the week as iCalendar text: the calendar's own properties, one event for each slot that
 * holds a job, and the closing line. writeWeekCalendar walks the days of a HeldWeek and leaves
 * each slot to writeEvent, which turns its day number into dates of the week that week.moment lies
 * in. The time stamp and the alarm's trigger are worked out once and shared by the events. Output
 * goes line by line through ICalendarLines to the caller's sink.
 */
#include "programs/ledger/week_calendar.h"

#include "datafiles/slot_record.h"
#include "programs/dialogue/shown_text.h"
#include "programs/ledger/icalendar_lines.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

const std::string kCalendarFile = "WEEK.ICS";

std::string summaryOf(const SlotEntry& slot) {
  const std::string who =
      slot.person == df::kNone ? std::string("NOBODY") : slot.name.value_or("(UNKNOWN)");
  // Dereferences the description without a test; writeWeekCalendar passes on just the slots that
  // satisfy holdsAJob.
  return dialogue::shownText(*slot.description) + ": " + dialogue::shownText(who);
}

std::string descriptionOf(int day, const SlotEntry& slot) {
  std::string text = "VALUE " + rt::canonicalNumberText(slot.value) + ", SLOT " +
                     rt::canonicalNumberText(slot.slot);
  if (day == 8) text += ", ALL WEEK";
  if (day == 9) text += ", ANY DAY OF THE WEEK";
  return text + (slot.once ? ", ONCE ONLY" : ", EVERY WEEK");
}

std::string dateOf(const CalendarDate& date) {
  return icalendarDate(date.year, date.month, date.day);
}

void writeEvent(ICalendarLines& lines, const WeekSnapshot& week, int day, const SlotEntry& slot,
                const std::string& stamp, const std::string& trigger) {
  // Days 8 and 9 are not weekdays, so their events cover the whole week, from day 1 up to but not
  // including day 8. Day 3 gives 3 and 4, a single day.
  const int first = day >= 8 ? 1 : day;
  const int end = day >= 8 ? 8 : day + 1;  // the day after the last, as RFC 5545 counts
  const std::string summary = icalendarText(summaryOf(slot));
  lines.line("BEGIN", "VEVENT");
  // Made from the slot number and the set's identity, so writing the week again gives an event the
  // same UID, by which a calendar program can recognise it.
  lines.line("UID",
             "slot-" + rt::canonicalNumberText(slot.slot) + "-" + *week.setIdentity + "@jobshare");
  lines.line("DTSTAMP", stamp);
  lines.line("DTSTART;VALUE=DATE", dateOf(dateInWeekOf(week.moment, first)));
  lines.line("DTEND;VALUE=DATE", dateOf(dateInWeekOf(week.moment, end)));
  lines.line("SUMMARY", summary);
  lines.line("DESCRIPTION", icalendarText(descriptionOf(day, slot)));
  lines.line("TRANSP", "TRANSPARENT");
  if (!slot.once) lines.line("RRULE", "FREQ=WEEKLY");
  lines.line("BEGIN", "VALARM");
  lines.line("ACTION", "DISPLAY");
  lines.line("DESCRIPTION", summary);
  // The trigger counts from the start of the event, which is midnight of its first day: 08:00
  // becomes eight hours after it.
  lines.line("TRIGGER", trigger);
  lines.line("END", "VALARM");
  lines.line("END", "VEVENT");
}

}  // namespace

std::optional<Reminder> parseReminder(std::string_view text) {
  auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // The length is tested first because digit() indexes the text without a bounds check. 08:00
  // passes; 8:00 fails here, and 24:00 fails on the hour below.
  if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4))
    return std::nullopt;
  const Reminder remind{(text[0] - '0') * 10 + (text[1] - '0'),
                        (text[3] - '0') * 10 + (text[4] - '0')};
  if (remind.hour > 23 || remind.minute > 59) return std::nullopt;
  return remind;
}

void writeWeekCalendar(HeldWeek& held, const Reminder& remind, const rt::ContentSink& sink) {
  const WeekSnapshot& week = held.facts();
  // Checked before the first line goes out, so the sink gets no half-written calendar, and
  // writeEvent can dereference setIdentity.
  if (!week.setIdentity) throw rt::RuntimeError(rt::kIllegalFunctionCall, kCalendarFile);
  ICalendarLines lines(sink);
  lines.line("BEGIN", "VCALENDAR");
  lines.line("VERSION", "2.0");
  lines.line("PRODID", "-//jobshare//LEDGER//EN");
  lines.line("CALSCALE", "GREGORIAN");
  // The name a phone gives a calendar it subscribes to.
  lines.line("X-WR-CALNAME",
             icalendarText(week.member ? "JOBS OF " + rt::canonicalNumberText(*week.member) + " " +
                                             dialogue::shownText(week.memberName.value_or(""))
                                       : std::string("JOBS OF THE WEEK")));
  const std::string stamp = icalendarUtcTime(week.secondsSinceEpoch);
  const std::string trigger = icalendarDuration(remind.hour, remind.minute);
  for (const WeekDay& day : week.days)
    held.forEachSlot(day.number, [&](const SlotEntry& slot) {
      if (holdsAJob(slot)) writeEvent(lines, week, day.number, slot, stamp, trigger);
    });
  lines.line("END", "VCALENDAR");
}

}  // namespace ledger
