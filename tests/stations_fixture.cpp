/*
 * Prepares a data folder that several stations share in a test, checks its files for damage and
 * disturbs running stations with locks. StationsFolder writes a known data set; the fault
 * functions then describe the first departure from it, an empty string meaning none. RandomLocker
 * forks a child that locks random ranges, runs the same record checks on what it reads under the
 * lock, and hands its figures back through a pipe when finish() is called. HeldLock keeps one lock
 * in a forked child until release(). Random choices start from a printed seed, so they can be
 * repeated.
 */
#include "stations_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "datafiles/day_totals.h"
#include "datafiles/encoding.h"
#include "datafiles/number_file.h"
#include "runtime/runtime_error.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;

namespace stations {

namespace {

constexpr std::uint32_t kDefaultSeed = 20261222;

// Reads a signed 16-bit field; the record must reach at least two bytes past `offset`, as nothing
// here checks it.
int intAt(const Bytes& record, size_t offset) {
  return static_cast<int>(df::decodeInt16(record.data() + offset));
}

bool allBlanks(const Bytes& record, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (record[i] != ' ') return false;
  return true;
}

// Loading proves that the numbers can be read; writing them out again and comparing proves the
// exact spelling. A line with the right numbers but other spacing is therefore a fault too.
std::string totalsFault(const std::string& text) {
  df::NumberFile file;
  file.openText("DATA3", text);
  df::DayTotals totals;
  try {
    if (totals.load(file) != df::TotalsLoadResult::Loaded) return "DATA3 does not hold 19 numbers";
  } catch (const rt::RuntimeError& e) {
    return "DATA3 does not load: " + rt::errorReport(e);
  }
  if (df::NumberFile::lineOf(totals.numbers()) != text)
    return "DATA3 is not one line as a save writes it: " + text;
  return "";
}

// The faults of the records of one file's bytes from record `first` on.
std::string recordsFault(const std::string& name, const Bytes& bytes, int first) {
  if (name == "DATA3") return totalsFault(std::string(bytes.begin(), bytes.end()));
  // JOBS2 and COUNTER5 get length 0 here, so their contents pass unexamined; folderFault checks
  // their sizes.
  const size_t length = name == "DATA4" ? 10 : name == "RECORDS1" ? 131 : 0;
  if (length == 0) return "";
  // A partial record at the end is passed over, because a locked range may be cut short by the end
  // of the file. With `first` 5, the RECORDS1 bytes from 131 on are reported, and checked, as
  // member 6.
  for (size_t at = 0; at + length <= bytes.size(); at += length) {
    const Bytes record(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at + length));
    const int number = first + static_cast<int>(at / length);
    const std::string fault = name == "DATA4" ? slotFault(record) : memberFault(number, record);
    if (!fault.empty()) return name + " record " + std::to_string(number) + ": " + fault;
  }
  return "";
}

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

bool longVariant() {
  const char* value = std::getenv("JOBSHARE_LONG");
  return value != nullptr && std::string(value) == "1";
}

int shortOrLong(int shortValue, int longValue) {
  return longVariant() ? longValue : shortValue;
}
double shortOrLong(double shortValue, double longValue) {
  return longVariant() ? longValue : shortValue;
}

// The base comes from JOBSHARE_SEED or the default, and the test's name is mixed in so that tests
// sharing a base draw different sequences. The base is what gets printed: setting JOBSHARE_SEED to
// it gives the same seed for the same test.
std::uint32_t seedOf(const std::string& testName) {
  const char* value = std::getenv("JOBSHARE_SEED");
  const std::uint32_t base = value != nullptr
                                 ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10))
                                 : kDefaultSeed;
  std::uint32_t seed = base;
  for (char c : testName) seed = seed * 16777619u ^ static_cast<std::uint8_t>(c);
  report(testName, "seed JOBSHARE_SEED=" + std::to_string(base) +
                       (longVariant() ? " JOBSHARE_LONG=1" : " (short variant)"));
  return seed;
}

void report(const std::string& testName, const std::string& figures) {
  std::cout << "[ figures  ] " << testName << ": " << figures << std::endl;
}

int pick(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

void StationsFolder::SetUp() {
  PlannerSession::SetUp();
  for (const char* name : {"SIGNON", "CREW"}) fs::copy_file(binDir() / name, dir_ / name);
  writeStationsData();
}

// Writes files that agree with one another, so that folderFault finds nothing before the stations
// start. Jobs 2 to kJobs lie in consecutive slots: job 2 gets index kFirstSelectableSlot - 1,
// which is slot kFirstSelectableSlot counted from 1. The last pair of the totals line, 808 and 0,
// belongs to the block those jobs are meant for.
void StationsFolder::writeStationsData() {
  std::vector<Slot> calendar(900);
  for (int job = 2; job <= kJobs; ++job)
    calendar[static_cast<size_t>(kFirstSelectableSlot - 3 + job)] = {
        standardJobs()[static_cast<size_t>(job - 1)].value, job};
  writeCalendar(calendar);
  writeJobs(standardJobs());
  writeCounts(kMembers, kJobs);
  writeMembers(std::vector<Member>(kMembers, Member{2, 801, scheduleOf({})}));
  writeTotals(totalsLine(
      7,
      {{{1, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}, {700, 0}, {808, 0}}}));
}

// Record length by file name; 0 marks DATA3, a line of text without fixed records. RandomLocker
// draws an index from 0 to 4, so a change in the number of entries must be made there as well.
const std::vector<std::pair<std::string, int>>& dataFileLayout() {
  static const std::vector<std::pair<std::string, int>> layout{
      {"DATA4", 10}, {"RECORDS1", 131}, {"JOBS2", 139}, {"COUNTER5", 4}, {"DATA3", 0}};
  return layout;
}

// A slot is ten bytes: the value in bytes 0 to 3, then job, person and frequency as 16-bit
// integers at 4, 6 and 8. The job is checked first because it serves as the index into
// standardJobs(). Comparing the value with that job's own catches a slot mixed from two writes.
std::string slotFault(const Bytes& slot) {
  const int job = intAt(slot, 4), person = intAt(slot, 6), frequency = intAt(slot, 8);
  if (job < 1 || job > kJobs) return "job " + std::to_string(job);
  const Value& value = standardJobs()[static_cast<size_t>(job - 1)].value;
  if (!std::equal(value.begin(), value.end(), slot.begin()))
    return "a value that is not job " + std::to_string(job) + "'s";
  if (person != kNone && (person < 1 || person > kMembers))
    return "person " + std::to_string(person);
  if (frequency != kNone && frequency != kOnce) return "frequency " + std::to_string(frequency);
  return "";
}

// Members up to kMembers must still have the opaque bytes they were given; higher numbers are
// members added during a test, recognised by a fixed name between blanks. The numbers after that
// may change, so they are checked for range alone.
std::string memberFault(int person, const Bytes& record) {
  if (person <= kMembers) {
    const Bytes opaque = opaqueBytes(person);
    if (!std::equal(opaque.begin(), opaque.end(), record.begin())) return "opaque fields changed";
  } else {
    const std::string name(record.begin() + 10, record.begin() + 20);
    if (!allBlanks(record, 0, 10) || name != "NEW MEMBER" || !allBlanks(record, 53, 83))
      return "not a new member's opaque fields";
  }
  const int job = intAt(record, 83), position = intAt(record, 85);
  if (job < 1 || job > kJobs || position < 0 || position > 900)
    return "current job " + std::to_string(job) + " at " + std::to_string(position);
  int previous = 0;
  // Eleven pairs of job and position fill bytes 87 to 130, the end of the 131-byte record.
  // Positions may repeat but not fall, and starting from 0 also rules out negative ones.
  for (size_t entry = 0; entry < 11; ++entry) {
    const int entryJob = intAt(record, 87 + 4 * entry), at = intAt(record, 89 + 4 * entry);
    if (entryJob < 1 || entryJob > kJobs || at < previous || (at > 900 && at != kNone))
      return "entry " + std::to_string(entry) + ": job " + std::to_string(entryJob) + " at " +
             std::to_string(at);
    previous = at;
  }
  return "";
}

// Takes no lock itself, so its answer is about a settled folder, not one that stations are writing
// to. Sizes are tested before contents, since recordsFault would silently skip a partial last
// record.
std::string folderFault(const fs::path& dir) {
  for (const auto& [name, length] : dataFileLayout()) {
    const Bytes bytes = readBytes(dir / name);
    if (length > 0 && bytes.size() % static_cast<size_t>(length) != 0)
      return name + " is not a whole number of records: " + std::to_string(bytes.size());
    if (std::string fault = recordsFault(name, bytes, 1); !fault.empty()) return fault;
  }
  if (readBytes(dir / "DATA4").size() != 9000) return "DATA4 is not 900 slots";
  const Bytes counts = readBytes(dir / "COUNTER5");
  if (counts.size() != 4) return "COUNTER5 is not one record";
  // RECORDS1 may hold more records than COUNTER5 counts, but not fewer: a count of 3 needs at
  // least 393 bytes.
  if (readBytes(dir / "RECORDS1").size() < static_cast<size_t>(intAt(counts, 0)) * 131)
    return "RECORDS1 holds fewer members than COUNTER5 counts";
  return "";
}

RandomLocker::RandomLocker(const fs::path& dir, std::uint32_t seed, double seconds) {
  int pipeFds[2], stopFds[2];
  // Close-on-exec keeps these ends out of programs started later. A station that inherited the
  // writing end of the stop pipe would keep it open, and the child would not notice finish()
  // closing it.
  if (pipe2(pipeFds, O_CLOEXEC) != 0 || pipe2(stopFds, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ != 0) {
    close(pipeFds[1]);
    close(stopFds[0]);
    report_ = pipeFds[0];
    stop_ = stopFds[1];
    return;
  }
  close(pipeFds[0]);
  // The child must drop its own copy of the writing end, or the parent's close would not show up
  // as a hang-up in poll.
  close(stopFds[1]);
  // Sleeps `ms`; false once the parent has asked to stop.
  auto sleepUnlessStopped = [stop = stopFds[0]](int ms) {
    pollfd stopped{stop, POLLIN, 0};
    return poll(&stopped, 1, ms) == 0;
  };
  std::mt19937 random(seed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Figures figures;
  for (bool going = true; going && std::chrono::steady_clock::now() < deadline;) {
    const auto& [name, length] = dataFileLayout()[static_cast<size_t>(pick(random, 0, 4))];
    const std::string path = (dir / name).string();
    const int fd = open(path.c_str(), O_RDWR);
    if (fd < 0) continue;
    const off_t size = lseek(fd, 0, SEEK_END);
    // A file shorter than one record is locked whole, which also keeps pick() from being asked for
    // a number between 1 and 0.
    const bool whole = length == 0 || size < length || pick(random, 0, 3) == 0;
    const off_t records = length == 0 ? 0 : size / length;
    const int first = whole ? 1 : pick(random, 1, static_cast<int>(records));
    // Zeroing matters beyond tidiness: F_OFD_SETLK is refused unless l_pid is 0.
    struct flock lock {};
    lock.l_type = pick(random, 0, 1) == 0 ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Record 3 of RECORDS1 starts at byte 262. The range may run past the end of the file, which
    // locks allow; a length of 0 reaches to the end however far the file grows.
    lock.l_start = whole ? 0 : (first - 1) * length;
    lock.l_len = whole ? 0 : pick(random, 1, 3) * length;
    // Another station's classic lock, or one on its open file description.
    const int command = pick(random, 0, 1) == 0 ? F_SETLK : F_OFD_SETLK;
    if (fcntl(fd, command, &lock) != 0) {  // a station is in the middle of an operation
      close(fd);
      sleepMs(2);
      continue;
    }
    figures.locksTaken += 1;
    Bytes covered(static_cast<size_t>(lock.l_len == 0 ? size - lock.l_start : lock.l_len));
    const ssize_t got = pread(fd, covered.data(), covered.size(), lock.l_start);
    // A read past the end comes back short, and the bytes not filled must not be checked as
    // records.
    covered.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (length > 0) figures.recordsChecked += static_cast<long>(covered.size()) / length;
    // The limit on the collected faults keeps the report small, so that the single write at the
    // end fits in the pipe even when the parent is not reading yet.
    if (std::string fault = recordsFault(name, covered, first);
        !fault.empty() && figures.faults.size() < 2000)
      figures.faults += fault + "\n";
    // The lock is held during this pause, so stations run into it; the second pause, after the
    // close, leaves them room to work.
    going = sleepUnlessStopped(pick(random, 5, 150));
    close(fd);  // releases the lock of either kind
    going = going && sleepUnlessStopped(pick(random, 0, 50));
  }
  const std::string text = std::to_string(figures.locksTaken) + " " +
                           std::to_string(figures.recordsChecked) + "\n" + figures.faults;
  [[maybe_unused]] ssize_t n = write(pipeFds[1], text.data(), text.size());
  // Leaves without running the test program's exit handlers or flushing output buffers copied by
  // the fork.
  _exit(0);
}

RandomLocker::~RandomLocker() {
  // The test for a positive number is essential: kill() with -1 would signal every process the
  // user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {report_, stop_})
    if (fd >= 0) close(fd);
}

// Closing the stop pipe ends the child's pause, and reading until end of file waits for its
// report. waitpid comes after the reading, so a child still writing cannot be left blocked. A
// report starting "12 40" means 12 locks taken and 40 records checked.
RandomLocker::Figures RandomLocker::finish() {
  close(stop_);
  stop_ = -1;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(report_, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  // The first line holds the two counts, the faults follow.
  Figures figures;
  const size_t lineEnd = text.find('\n');
  std::istringstream(text.substr(0, lineEnd)) >> figures.locksTaken >> figures.recordsChecked;
  if (lineEnd != std::string::npos) figures.faults = text.substr(lineEnd + 1);
  return figures;
}

// The lock lives in another process because classic locks of one process do not conflict with each
// other. The constructor returns once the child has sent its byte, so the lock is in place by
// then; if the child exits instead, the read sees end of file and release() clears pid_.
HeldLock::HeldLock(const fs::path& file, short type, off_t start, off_t length) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const int fd = open(file.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0) _exit(1);
    if (write(ready[1], "L", 1) != 1) _exit(1);
    for (;;) pause();  // the lock goes with the process
  }
  close(ready[1]);
  char c = 0;
  const bool isHeld = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  if (!isHeld) release();
}

// May be called again without effect. Waiting for the killed child matters: once it is reaped, the
// kernel has dropped its lock.
void HeldLock::release() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

double cpuSeconds(pid_t pid) {
  // Nanoseconds on a processor, where the kernel keeps them; else clock ticks.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  // The first number is the time on a processor: 2500000000 gives 2.5 seconds.
  if (double onCpu = 0; schedstat >> onCpu) return onCpu / 1e9;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name: state is the 3rd, user time the 14th
  // and system time the 15th, in clock ticks.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number)
    if (number >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace stations
