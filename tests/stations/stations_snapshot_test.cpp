// Copies of the data set (SETUP --backup) and the week written to files
// (LEDGER --export) read every data file as one moment while stations write
// (the four week files of one export of one moment, with the same slots):
// every copy holds whole records as some program wrote them, a DATA3 that
// loads and counts that match the rosters' records; a copy taken between two
// PLANNER runs has every day total equal to the sum of its list.
#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "datafiles/csv.h"
#include "datafiles/encoding.h"
#include "programs/dialogue/screen.h"
#include "runtime/terminal/number_form.h"
#include "support/file_harm.h"
#include "support/held_lock.h"
#include "support/other_stations.h"
#include "support/programs_fixture.h"
#include "support/stations_fixture.h"
#include "support/stations_scripts.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

class Snapshots : public StationsFolder {
 protected:
  // The stations data set with job values whose sums are exact in single
  // precision (whole numbers and halves) and day 9's total the sum of its
  // list, so that every day total is the sum of its list before the runs.
  void SetUp() override {
    StationsFolder::SetUp();
    std::vector<Job> jobs = standardJobs();
    const double values[] = {0, 3, 12.5, 1, 8, 0.5, 100, 20, 1};
    std::vector<Slot> calendar(900);
    double daySum = 0;
    for (size_t i = 1; i < jobs.size(); ++i) {
      jobs[i].value = df::encodeMbf(values[i]);
      calendar[static_cast<size_t>(kFirstSelectableSlot) - 2 + i] = {jobs[i].value,
                                                                     static_cast<int>(i + 1)};
      daySum += values[i];
    }
    writeJobs(jobs);
    writeCalendar(calendar);
    writeText(dir_ / "DATA3",
              " 7  1  0  100  0  200  0  300  0  400  0  500  0  600  0  700  0  808 " +
                  rt::numberPrintForm(static_cast<float>(daySum)) + "\r\n");
  }
  SessionResult runAlone(const std::string& line) {
    return runSession("/bin/sh", dir_.path(), "exec " + binDir().string() + "/" + line + "\n", 60);
  }
  // Keeps a copy; gives its folder, or "" with the failure recorded. A copy
  // that waited for a station says "PLEASE WAIT" first.
  fs::path keepCopy() {
    const SessionResult r = runAlone("SETUP --backup");
    EXPECT_EQ(r.status, 0) << r.screen << r.errors;
    // The message breaks where the folder's name makes it wider than the
    // screen: the name is read from the screen without its line ends.
    std::string screen = r.screen;
    std::erase(screen, '\n');
    const size_t at = screen.find("BACKUP-");
    if (r.status != 0 || at == std::string::npos) {
      ADD_FAILURE() << r.screen;
      return {};
    }
    const fs::path copy = dir_ / screen.substr(at, screen.find('.', at) - at);
    EXPECT_NE(
        r.screen.find(asOnTheScreen("A COPY OF THE DATA SET IS KEPT IN " + copy.string() + ".\n")),
        std::string::npos)
        << r.screen;
    return copy;
  }
};

size_t recordsIn(const fs::path& file, size_t length) {
  return readBytes(file).size() / length;
}

// What is wrong with a copy of the stations data set, or "".
std::string copyFault(const fs::path& copy, const Bytes& settings) {
  if (std::string fault = folderFault(copy); !fault.empty()) return fault;
  const Bytes counts = readBytes(copy / "COUNTER5");
  const auto members = static_cast<size_t>(int16At(counts, 0));
  const auto jobs = static_cast<size_t>(int16At(counts, 2));
  if (members != recordsIn(copy / "RECORDS1", 131))
    return "COUNTER5 counts " + std::to_string(members) + " members of " +
           std::to_string(recordsIn(copy / "RECORDS1", 131));
  if (jobs != recordsIn(copy / "JOBS2", 139)) return "COUNTER5's job count is not JOBS2's";
  if (readBytes(copy / "PLANNER.CFG") != settings) return "PLANNER.CFG is not the setting";
  return "";
}

// The moment in the first line of `text` after `lead`.
std::string momentAfter(const std::string& text, const std::string& lead) {
  const size_t at = text.find(lead);
  return at == std::string::npos ? "" : text.substr(at + lead.size(), 19);
}

// What is wrong with the week written to `folder`, or "": each file whole, and
// all four of one moment, the same slots in each. With `totalsMatch`, taken
// between PLANNER runs, each day total is also the sum of its list.
std::string weekFault(const fs::path& folder, bool totalsMatch) {
  const std::string csv = readText(folder / "WEEK.CSV");
  size_t rows = 0, jobs = 0;
  std::map<std::string, double> sums;
  for (size_t start = 0; start < csv.size(); ++rows) {
    const size_t end = csv.find("\r\n", start);
    if (end == std::string::npos) return "WEEK.CSV ends inside a row";
    const auto fields = df::parseCsvRecord(csv.substr(start, end - start));
    if (!fields || fields->size() != 9) return "WEEK.CSV row " + std::to_string(rows) + " torn";
    if (rows > 0) {
      sums[(*fields)[1]] += std::stod((*fields)[5]);
      if ((*fields)[3] != "1" && !(*fields)[4].empty()) ++jobs;
    }
    start = end + 2;
  }
  if (rows < 2) return "WEEK.CSV holds no rows";
  const std::string text = readText(folder / "WEEK.TXT");
  const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  if (!text.starts_with("THE PUBLIC RECORD") || !text.ends_with("\n") ||
      text.compare(lastLine, 11, "DAY TOTAL: ") != 0)
    return "WEEK.TXT is not whole";
  const std::string page = readText(folder / "WEEK.HTML");
  const std::string calendar = readText(folder / "WEEK.ICS");
  if (!page.ends_with("</html>\n") || !calendar.ends_with("END:VCALENDAR\r\n"))
    return "WEEK.HTML or WEEK.ICS is not whole";
  const std::string moment = momentAfter(text, "WEEKLY CALENDAR AS OF ");
  if (moment.empty() || momentAfter(page, "<title>THE WEEKLY CALENDAR AS OF ") != moment)
    return "WEEK.TXT and WEEK.HTML are of two moments";
  if (occurrences(page, "<span class=\"box\">") != jobs ||
      occurrences(calendar, "BEGIN:VEVENT") + occurrences(calendar, "BEGIN:VTODO") != jobs)
    return "WEEK.HTML or WEEK.ICS holds other slots than WEEK.CSV";
  if (totalsMatch) {
    for (int day = 1; day <= 9; ++day) {
      const std::string name = dialogue::dayName(day);
      const size_t heading = text.find(name + ", SLOTS ");
      const size_t total = text.find("DAY TOTAL: ", heading);
      if (heading == std::string::npos || total == std::string::npos) return name + " is missing";
      const double written = std::stod(text.substr(total + 11));
      if (written != sums[name])
        return name + "'s total " + std::to_string(written) + " against its list's " +
               std::to_string(sums[name]);
    }
  }
  return "";
}

TEST_F(Snapshots, CopiesAndExportsAreOneMomentWhileStationsWrite) {
  const std::string name = "Snapshots";
  std::mt19937 random(seedOf(name));
  const int sessions = shortOrLong(6, 30);
  const Bytes settings = readBytes(dir_ / "PLANNER.CFG");

  std::vector<Session> planner, others;
  AssigningStation friday{5, {1, 2, 3}, 400, {}};
  for (int n = 0; n < sessions; ++n) {
    planner.push_back(n % 2 == 0 ? arrangeDays(random, {1, 2, 3}) : assignJobs(random, friday));
    others.push_back(n % 2 == 0 ? signOn(random, {6, 7, 8}) : addMember(n + 1));
  }

  std::mutex mutex;
  std::vector<fs::path> between, meanwhile;
  std::vector<std::string> runFaults, inputs, betweenExportFaults;
  int betweenExports = 0;
  std::atomic<int> running{2};
  auto station = [&](const std::vector<Session>& plan, bool copyAfterEach) {
    for (const Session& session : plan) {
      const SessionResult r = runSession(dir_ / session.program, dir_.path(), session.input, 60);
      std::lock_guard<std::mutex> hold(mutex);
      if (r.status != 0) runFaults.push_back(session.program + " " + r.errors);
      if (copyAfterEach) {
        between.push_back(keepCopy());
        inputs.push_back(session.input);
        const fs::path folder = dir_ / ("BETWEEN-" + std::to_string(betweenExports++));
        fs::create_directory(folder);
        const SessionResult exported = runAlone("LEDGER --export " + folder.string());
        if (exported.status != 0) {
          betweenExportFaults.push_back(exported.errors);
        } else if (std::string fault = weekFault(folder, true); !fault.empty()) {
          betweenExportFaults.push_back(fault + " after " + session.input);
        }
      }
    }
    --running;
  };
  std::thread plannerStation(station, planner, true);
  std::thread otherStation(station, others, false);
  int exports = 0;
  std::vector<std::string> exportFaults;
  while (running > 0) {
    meanwhile.push_back(keepCopy());
    for (int i = 0; i < 3; ++i, ++exports) {
      const fs::path folder = dir_ / ("WEEK-" + std::to_string(exports));
      fs::create_directory(folder);
      const SessionResult r = runAlone("LEDGER --export " + folder.string());
      if (r.status != 0) {
        exportFaults.push_back(r.errors);
      } else if (std::string fault = weekFault(folder, false); !fault.empty()) {
        exportFaults.push_back(fault);
      }
    }
  }
  plannerStation.join();
  otherStation.join();
  EXPECT_TRUE(runFaults.empty()) << runFaults.front();
  EXPECT_TRUE(exportFaults.empty()) << exportFaults.front();
  EXPECT_TRUE(betweenExportFaults.empty()) << betweenExportFaults.front();

  for (const fs::path& copy : meanwhile) EXPECT_EQ(copyFault(copy, settings), "") << copy;
  for (size_t i = 0; i < between.size(); ++i) {
    const fs::path& copy = between[i];
    EXPECT_EQ(copyFault(copy, settings), "") << copy;
    const auto wrong =
        bad_input::totalsAgainstCalendar(readBytes(copy / "DATA3"), readBytes(copy / "DATA4"));
    ASSERT_TRUE(wrong.has_value()) << copy;
    EXPECT_TRUE(wrong->empty()) << copy << ": " << wrong->front() << " after " << inputs[i];
  }
  // The stations' work went on: a copy once both are done holds the members
  // CREW added (the last copy between PLANNER runs may come before CREW's
  // last addition, which waits while the copies and exports read).
  ASSERT_FALSE(between.empty());
  const fs::path last = keepCopy();
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(recordsIn(last / "RECORDS1", 131), static_cast<size_t>(kMembers + sessions / 2));
  reportFigures(name, std::to_string(meanwhile.size()) + " copies and " + std::to_string(exports) +
                          " exports while stations wrote, " + std::to_string(between.size()) +
                          " copies between PLANNER runs");
}

// Two stations adding a member at once, both held up at the member file: each
// takes a number of its own and the count follows both.
TEST_F(ProgramSession, TwoStationsAddingAtOnceTakeTwoNumbers) {
  makeSample();
  std::vector<SessionResult> results(2);
  {
    HeldLock held(dir_ / "RECORDS1", F_WRLCK, 0, 0);
    ASSERT_TRUE(held.held());
    std::vector<std::thread> crews;
    for (size_t i = 0; i < 2; ++i)
      crews.emplace_back(
          [&, i] { results[i] = run("CREW", "2\nNEW " + std::to_string(i) + "\n\n3\n"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    held.release();
    for (std::thread& crew : crews) crew.join();
  }
  for (const SessionResult& r : results) ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x07, 0x00, 0x07, 0x00}));
  const Bytes members = readBytes(dir_ / "RECORDS1");
  ASSERT_EQ(members.size(), 7u * 131);
  std::vector<std::string> added{
      std::string(members.begin() + 5 * 131 + 10, members.begin() + 5 * 131 + 15),
      std::string(members.begin() + 6 * 131 + 10, members.begin() + 6 * 131 + 15)};
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"NEW 0", "NEW 1"}));
}

}  // namespace
