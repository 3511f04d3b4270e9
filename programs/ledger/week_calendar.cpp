/*
 * Builds an iCalendar tree with libical from a snapshot of the week and returns it as text.
 * weekCalendar() makes the calendar and one time stamp, walks the days, and has componentOf() turn
 * each slot that holds a job into an event or, for day 9, a to-do. Ownership runs up the tree: a
 * property belongs to the component it is added to, and a component to the calendar, so freeing
 * the calendar frees them all.
 */
#include "programs/ledger/week_calendar.h"

#include <libical/ical.h>

#include <memory>

#include "datafiles/slot_record.h"
#include "programs/dialogue/shown_text.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

struct ComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Starting from the null date leaves the time of day at zero, and is_date makes libical write a
// date without a time, which is what makes an event last all day.
icaltimetype dateOf(const CalendarDate& date) {
  icaltimetype time = icaltime_null_date();
  time.year = date.year;
  time.month = date.month;
  time.day = date.day;
  time.is_date = 1;
  return time;
}

icalproperty* weekly() {
  icalrecurrencetype rule;
  // Must come before the frequency is set: the structure starts with undefined contents, and
  // clearing it marks its lists as unused and sets the interval to 1. With no count or end date,
  // the job repeats without end.
  icalrecurrencetype_clear(&rule);
  rule.freq = ICAL_WEEKLY_RECURRENCE;
  return icalproperty_new_rrule(rule);
}

// The description is read without a test, so the slot must have one; weekCalendar() passes on only
// slots that holdsAJob() accepts.
std::string summaryOf(const SlotEntry& slot) {
  const std::string who =
      slot.person == df::kNone ? std::string("NOBODY") : slot.name.value_or("(UNKNOWN)");
  return dialogue::shownText(*slot.description) + ": " + dialogue::shownText(who);
}

std::string descriptionOf(const SlotEntry& slot) {
  return "VALUE " + rt::canonicalNumberText(slot.value) + ", SLOT " +
         rt::canonicalNumberText(slot.slot) + (slot.once ? ", ONCE ONLY" : ", EVERY WEEK");
}

// The caller owns the component returned until it is added to the calendar.
icalcomponent* componentOf(const WeekSnapshot& week, int day, const SlotEntry& slot,
                           const icaltimetype& stamp) {
  const CalendarDate monday = dateInWeekOf(week.moment, 1);
  icalcomponent* item = day == 9 ? icalcomponent_new_vtodo() : icalcomponent_new_vevent();
  // Slot 12 gives "slot-12-", the set's identity and "@jobshare". Neither the job nor the date is
  // part of it, so a slot given another job, or exported in a later week, keeps its UID.
  const std::string uid =
      "slot-" + rt::canonicalNumberText(slot.slot) + "-" + week.setIdentity + "@jobshare";
  icalcomponent_add_property(item, icalproperty_new_uid(uid.c_str()));
  icalcomponent_add_property(item, icalproperty_new_dtstamp(stamp));
  // libical copies the text it is given, so the temporary string may end with the statement.
  icalcomponent_add_property(item, icalproperty_new_summary(summaryOf(slot).c_str()));
  icalcomponent_add_property(item, icalproperty_new_description(descriptionOf(slot).c_str()));
  if (day == 9) {
    icalcomponent_add_property(item, icalproperty_new_dtstart(dateOf(monday)));
    icalcomponent_add_property(item, icalproperty_new_due(dateOf(dateInWeekOf(week.moment, 7))));
    icalcomponent_add_property(item, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
  } else {
    // Day 3 runs from 3 to 4 and Sunday from 7 to 8, where 8 stands for the Monday after. Day 8,
    // all week, runs from 1 to 8.
    const int first = day == 8 ? 1 : day;
    const int end = day == 8 ? 8 : day + 1;  // the day after the last, as RFC 5545 counts
    icalcomponent_add_property(item,
                               icalproperty_new_dtstart(dateOf(dateInWeekOf(week.moment, first))));
    icalcomponent_add_property(item,
                               icalproperty_new_dtend(dateOf(dateInWeekOf(week.moment, end))));
    // Transparent events leave the time free in a calendar, so a job does not make its member look
    // busy all day.
    icalcomponent_add_property(item, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  }
  if (!slot.once) icalcomponent_add_property(item, weekly());
  return item;
}

}  // namespace

std::string weekCalendar(const WeekSnapshot& week) {
  Component calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//jobshare//LEDGER//EN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  // Taken from the snapshot and not from the clock, so all components share one stamp and
  // composing the same snapshot again gives the same one.
  const icaltimetype stamp = icaltime_from_timet_with_zone(
      static_cast<time_t>(week.secondsSinceEpoch), 0, icaltimezone_get_utc_timezone());
  for (const WeekDay& day : week.days)
    for (const SlotEntry& slot : day.slots)
      if (holdsAJob(slot))
        icalcomponent_add_component(calendar.get(), componentOf(week, day.number, slot, stamp));
  // The _r form hands over a buffer that the caller must free, so the text is copied into a string
  // first. On the null path the exception still frees the calendar through its unique_ptr.
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  if (!text) throw rt::RuntimeError(rt::kIllegalFunctionCall, "WEEK.ICS");
  std::string result(text);
  icalmemory_free_buffer(text);
  return result;
}

}  // namespace ledger
