#include "datafiles/away_periods.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

#include "runtime/changes/file_replacement.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"

namespace df {

namespace {

static_assert(kMostAwayPeriods * kAwayLineLength <= rt::kSmallFileLimit);

bool byMemberAndFirstDay(const AwayPeriod& a, const AwayPeriod& b) {
  return a.member != b.member ? a.member < b.member : a.first < b.first;
}

std::optional<AwayPeriod> periodOfLine(std::string_view line) {
  if (line.size() != kAwayLineLength || line[5] != ' ' || line[16] != ' ' || line[27] != '\n')
    return std::nullopt;
  // The number: blanks, then at least one digit, the first not a zero.
  size_t i = 0;
  while (i < 5 && line[i] == ' ') ++i;
  if (i == 5 || line[i] == '0') return std::nullopt;
  int member = 0;
  for (; i < 5; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return std::nullopt;
    member = member * 10 + (line[i] - '0');
  }
  const std::optional<Date> first = parseDate(line.substr(6, 10));
  const std::optional<Date> last = parseDate(line.substr(17, 10));
  if (!first || !last || *last < *first) return std::nullopt;
  return AwayPeriod{member, *first, *last};
}

bool overlap(const AwayPeriod& a, const AwayPeriod& b) {
  return a.member == b.member && a.first <= b.last && b.first <= a.last;
}

// The periods of the file as it is, under the lock of its replacement.
AwayPeriods periodsOfCurrent(const std::optional<std::string>& content, const std::string& path) {
  if (!content) return {};
  std::optional<AwayPeriods> periods = awayPeriodsIn(*content);
  if (!periods) throw rt::RuntimeError(rt::kDamagedFile, path);
  return *periods;
}

}  // namespace

std::optional<AwayPeriods> awayPeriodsIn(std::string_view content) {
  if (content.size() % kAwayLineLength != 0 || content.size() / kAwayLineLength > kMostAwayPeriods)
    return std::nullopt;
  AwayPeriods periods;
  periods.reserve(content.size() / kAwayLineLength);
  for (size_t at = 0; at < content.size(); at += kAwayLineLength) {
    const std::optional<AwayPeriod> period = periodOfLine(content.substr(at, kAwayLineLength));
    if (!period) return std::nullopt;
    periods.push_back(*period);
  }
  // Kept sorted by its writers; sorted here too, so that a file put together
  // by hand reads the same.
  std::sort(periods.begin(), periods.end(), byMemberAndFirstDay);
  return periods;
}

std::string awayFileContent(const AwayPeriods& periods) {
  AwayPeriods sorted = periods;
  std::sort(sorted.begin(), sorted.end(), byMemberAndFirstDay);
  std::string content;
  content.reserve(sorted.size() * kAwayLineLength);
  for (const AwayPeriod& p : sorted) {
    char number[8];
    std::snprintf(number, sizeof number, "%5d", p.member);
    content += number;
    content += ' ' + dateText(p.first) + ' ' + dateText(p.last) + '\n';
  }
  return content;
}

AwayPeriods readAwayPeriods(const std::string& path) {
  const std::optional<std::string> content = rt::trapped([&]() -> std::optional<std::string> {
    try {
      return rt::readWholeFile(path, kMostAwayPeriods * kAwayLineLength);
    } catch (const rt::RuntimeError& e) {
      if (e.code() == rt::kFileNotFound) return std::nullopt;  // nobody is away
      throw;
    }
  });
  if (!content) return {};
  std::optional<AwayPeriods> periods = awayPeriodsIn(*content);
  if (!periods) {
    return rt::trapped([&]() -> AwayPeriods { throw rt::RuntimeError(rt::kDamagedFile, path); });
  }
  return *periods;
}

bool isAway(const AwayPeriods& periods, int member, Date date) {
  auto it = std::lower_bound(periods.begin(), periods.end(), member,
                             [](const AwayPeriod& p, int m) { return p.member < m; });
  for (; it != periods.end() && it->member == member; ++it) {
    if (it->first <= date && date <= it->last) return true;
  }
  return false;
}

int daysPresent(const AwayPeriods& periods, int member, Date first, Date last) {
  if (last < first) return 0;
  int away = 0;
  // Periods never overlap as written; one read from a file put together by
  // hand might, and no day counts as away twice.
  Date coveredUntil = first - std::chrono::days{1};
  for (const AwayPeriod& p : periodsOf(periods, member)) {
    const Date from = std::max(p.first, coveredUntil + std::chrono::days{1});
    const Date to = std::min(p.last, last);
    if (to >= from) away += static_cast<int>((to - from).count()) + 1;
    coveredUntil = std::max(coveredUntil, p.last);
  }
  return static_cast<int>((last - first).count()) + 1 - away;
}

AwayPeriods periodsOf(const AwayPeriods& periods, int member) {
  // Sorted by member: a look costs the member's own periods, not the file's.
  auto it = std::lower_bound(periods.begin(), periods.end(), member,
                             [](const AwayPeriod& p, int m) { return p.member < m; });
  AwayPeriods own;
  for (; it != periods.end() && it->member == member; ++it) own.push_back(*it);
  return own;
}

namespace {

// The one change of the file: under its lock, `change` edits the periods as
// they are then and says whether it did; a refusal writes nothing new.
AwayChange changeFile(const std::string& path,
                      const std::function<AwayChange(AwayPeriods&)>& change) {
  // Refusals found before the file is touched, so that one makes no file;
  // the change itself looks again under the file's lock.
  AwayPeriods now = readAwayPeriods(path);
  if (const AwayChange refused = change(now); refused != AwayChange::Done) return refused;
  AwayChange result = AwayChange::Done;
  rt::trapped([&] {
    rt::replaceFile(path, [&](const std::optional<std::string>& content) {
      AwayPeriods periods = periodsOfCurrent(content, path);
      result = change(periods);
      return awayFileContent(periods);
    });
  });
  return result;
}

bool overlapsAny(const AwayPeriods& periods, const AwayPeriod& period) {
  return std::any_of(periods.begin(), periods.end(),
                     [&](const AwayPeriod& p) { return overlap(p, period); });
}

AwayPeriods::iterator periodStarting(AwayPeriods& periods, int member, Date first) {
  return std::find_if(periods.begin(), periods.end(),
                      [&](const AwayPeriod& p) { return p.member == member && p.first == first; });
}

}  // namespace

AwayChange addAwayPeriod(const AwayPeriod& period, const std::string& path) {
  if (period.last < period.first) return AwayChange::LastBeforeFirst;
  return changeFile(path, [&](AwayPeriods& periods) {
    if (overlapsAny(periods, period)) return AwayChange::Overlaps;
    if (periods.size() >= kMostAwayPeriods) return AwayChange::Full;
    periods.push_back(period);
    return AwayChange::Done;
  });
}

AwayChange removeAwayPeriod(int member, Date first, const std::string& path) {
  return changeFile(path, [&](AwayPeriods& periods) {
    const auto it = periodStarting(periods, member, first);
    if (it == periods.end()) return AwayChange::NotFound;
    periods.erase(it);
    return AwayChange::Done;
  });
}

AwayChange changeAwayPeriod(Date first, const AwayPeriod& changed, const std::string& path) {
  if (changed.last < changed.first) return AwayChange::LastBeforeFirst;
  return changeFile(path, [&](AwayPeriods& periods) {
    const auto it = periodStarting(periods, changed.member, first);
    if (it == periods.end()) return AwayChange::NotFound;
    const AwayPeriod old = *it;
    periods.erase(it);
    if (overlapsAny(periods, changed)) {
      periods.push_back(old);
      return AwayChange::Overlaps;
    }
    periods.push_back(changed);
    return AwayChange::Done;
  });
}

}  // namespace df
