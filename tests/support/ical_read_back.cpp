// Reads a WEEK.ICS back through libical, a reader the programs do not share,
// and prints what the tests compare, as week_files_check.py does: a line for
// each event or to-do, fields parted by "|": its kind, UID, SUMMARY,
// DESCRIPTION, DTSTART, DTEND, DUE, RRULE and the moments its alarms go off
// with their actions. A property libical could not read prints an ERROR line;
// status 1 where the file does not parse as one calendar.
#include <libical/ical.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string dateOf(icaltimetype time) {
  if (icaltime_is_null_time(time)) return "-";
  char text[32];
  if (time.is_date) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
  }
  return text;
}

std::string textOf(icalcomponent* item, icalproperty_kind kind) {
  icalproperty* property = icalcomponent_get_first_property(item, kind);
  if (!property) return "-";
  const char* value = icalproperty_get_value_as_string(property);
  // The value as stored, unescaped (libical gives it escaped).
  icalvalue* decoded = icalproperty_get_value(property);
  if (icalvalue_isa(decoded) == ICAL_TEXT_VALUE) return icalvalue_get_text(decoded);
  return value ? value : "-";
}

std::string alarmsOf(icalcomponent* item, icaltimetype start) {
  std::string alarms;
  for (icalcomponent* alarm = icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT); alarm;
       alarm = icalcomponent_get_next_component(item, ICAL_VALARM_COMPONENT)) {
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    std::string when = "-";
    if (trigger) {
      const icaltriggertype value = icalproperty_get_trigger(trigger);
      icaltimetype at = start;
      at.is_date = 0;
      at.hour = at.minute = at.second = 0;
      when = dateOf(icaltime_add(at, value.duration));
    }
    const char* actionText = action ? icalproperty_get_value_as_string(action) : nullptr;
    const std::string what = actionText ? actionText : "-";
    alarms += (alarms.empty() ? "" : " ") + what + "@" + when;
  }
  return alarms.empty() ? "-" : alarms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  icalcomponent* calendar = icalparser_parse_string(text.str().c_str());
  if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
    std::cout << "ERROR|not one calendar\n";
    return 1;
  }
  for (icalcomponent* item = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); item;
       item = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
    for (icalproperty* error = icalcomponent_get_first_property(item, ICAL_XLICERROR_PROPERTY);
         error; error = icalcomponent_get_next_property(item, ICAL_XLICERROR_PROPERTY))
      std::cout << "ERROR|" << icalproperty_get_xlicerror(error) << "\n";
    const icalcomponent_kind kind = icalcomponent_isa(item);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT) continue;
    const icaltimetype start = icalcomponent_get_dtstart(item);
    icalproperty* rule = icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY);
    std::string ruleText = "-";
    if (rule) {
      icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
      char* ruleString = icalrecurrencetype_as_string_r(&recurrence);
      ruleText = ruleString;
      icalmemory_free_buffer(ruleString);
    }
    std::cout << icalcomponent_kind_to_string(kind) << "|" << icalcomponent_get_uid(item) << "|"
              << textOf(item, ICAL_SUMMARY_PROPERTY) << "|"
              << textOf(item, ICAL_DESCRIPTION_PROPERTY) << "|" << dateOf(start) << "|"
              << dateOf(icalcomponent_get_dtend(item)) << "|"
              << (kind == ICAL_VTODO_COMPONENT ? dateOf(icalcomponent_get_due(item)) : "-") << "|"
              << ruleText << "|" << alarmsOf(item, start) << "\n";
  }
  icalcomponent_free(calendar);
  return 0;
}
