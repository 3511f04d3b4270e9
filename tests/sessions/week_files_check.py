# Reads back the week files of an export with parsers of their own: WEEK.HTML
# through html5lib's strict parser (any parse error fails), WEEK.ICS through
# python3-icalendar. Prints what the test compares: a line on the page, then a
# line for each event and to-do, fields parted by "|", the last the moments
# its alarms go off (the start of an all-day event is its day's midnight).
import datetime
import sys

import html5lib
import icalendar

folder = sys.argv[1]
page = open(folder + "/WEEK.HTML", "rb").read()
html5lib.HTMLParser(strict=True).parse(page)
lower = page.decode("utf-8").lower()
fetches = [w for w in ("<script", " src=", " href=", "url(", "@import", "<link", "<img")
           if w in lower]
print("PAGE|" + ("SELF-CONTAINED" if not fetches else "FETCHES " + " ".join(fetches)))

calendar = icalendar.Calendar.from_ical(open(folder + "/WEEK.ICS", "rb").read())
for item in calendar.walk():
    if item.name not in ("VEVENT", "VTODO"):
        continue
    def date(name):
        return item.decoded(name).isoformat() if name in item else "-"
    start = item.decoded("DTSTART")
    if not isinstance(start, datetime.datetime):
        start = datetime.datetime.combine(start, datetime.time())
    alarms = [alarm["ACTION"] + "@" + (start + alarm.decoded("TRIGGER")).isoformat()
              for alarm in item.walk("VALARM")]
    rule = item.get("RRULE")
    print("|".join([item.name, str(item["UID"]), str(item["SUMMARY"]), str(item["DESCRIPTION"]),
                    date("DTSTART"), date("DTEND"), date("DUE"),
                    rule.to_ical().decode() if rule else "-", " ".join(alarms) or "-"]))
