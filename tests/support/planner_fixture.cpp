/*
 * Builds PLANNER's data files byte by byte and drives the program in a folder of its own.
 * Functions for slots, jobs and members turn plain structs into record bytes, and PlannerSession
 * writes a standard set of them before each test. run() hands over all input at once, while
 * LiveSession holds a conversation: send, wait for the screen, and at last finish(). Its waits and
 * finish() all read through readAvailable, which gathers both output streams in result_.
 */
#include "support/planner_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "datafiles/security_setting.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace planner_fixture {

namespace {

// Prints the program's name, then every file of the current directory still
// open in it, the script itself aside.
std::string fakeProgram(const std::string& name) {
  // The shell itself has the script open, so that file is skipped. The folder's path is taken with
  // links resolved, because the targets under /proc are resolved paths too.
  return "#!/bin/sh\n"
         "echo STARTED " +
         name +
         "\n"
         "here=$(pwd -P)\n"
         "self=$(readlink -f \"$0\")\n"
         "for fd in /proc/$$/fd/*; do\n"
         "  target=$(readlink \"$fd\")\n"
         "  case \"$target\" in\n"
         "    \"$self\") ;;\n"
         "    \"$here\"/*) echo \"STILL OPEN: ${target##*/}\" ;;\n"
         "  esac\n"
         "done\n";
}

}  // namespace

Bytes slotBytes(const Slot& slot) {
  Bytes out(slot.value.begin(), slot.value.end());
  appendInt16(out, slot.job);
  appendInt16(out, slot.person);
  appendInt16(out, slot.frequency);
  return out;
}

Bytes calendarBytes(const std::vector<Slot>& slots) {
  Bytes out;
  for (const Slot& slot : slots) append(out, slotBytes(slot));
  return out;
}

Bytes jobsBytes(const std::vector<Job>& jobs) {
  Bytes out;
  for (const Job& job : jobs) append(out, jobBytes(job.description, job.value));
  return out;
}

// A job's number is its place in this list, counted from 1, so inserting a job changes what the
// standard calendar and members refer to.
const std::vector<Job>& standardJobs() {
  static const std::vector<Job> jobs{
      {"NOTHING TO DO", kZero},
      {"SWEEP THE KITCHEN FLOOR", kThree},
      {"WASH THE DISHES", kTwelveAndAHalf},
      {"WATER THE PLANTS", kOneTenth},
      {"EMPTY THE BINS", kEight},
      {"CHECK THE SMOKE ALARMS", kOddZero},
      {"CLEAN THE WINDOWS", kHundred},
      {"PAINT THE HOUSE", kTwoToThe24},
      {"FEED THE CAT", kOne},
  };
  return jobs;
}

// Jobs run from 2 to 9 and start over, never naming job 1, while positions rise by 10: the first
// entry is {2, 10}, the ninth {2, 90} and the last {4, 110}.
std::array<Pair, 11> tenToHundredTen() {
  std::array<Pair, 11> list{};
  for (int e = 0; e < 11; ++e) list[static_cast<size_t>(e)] = {2 + e % 8, 10 * (e + 1)};
  return list;
}

// Unused entries become job 1 with no position; entries past the eleventh are dropped.
std::array<Pair, 11> scheduleOf(std::vector<Pair> used) {
  std::array<Pair, 11> list{};
  for (size_t e = 0; e < 11; ++e) list[e] = e < used.size() ? used[e] : Pair{1, kNone};
  return list;
}

// A pattern that depends on person and offset, so that a byte moved or overwritten shows. Sums
// wrap at 256: for person 3 the first byte is 93 and the last is 667 - 512 = 155.
Bytes opaqueBytes(int person) {
  Bytes out(83);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(person * 31 + static_cast<int>(i) * 7);
  return out;
}

// The order of appending is the record layout: opaque bytes, current job at 83, current position
// at 85, then the schedule from 87.
Bytes memberRecordBytes(int person, const Member& member) {
  Bytes out = opaqueBytes(person);
  appendInt16(out, member.currentJob);
  appendInt16(out, member.currentPosition);
  for (const Pair& pair : member.schedule) {
    appendInt16(out, pair.job);
    appendInt16(out, pair.position);
  }
  return out;
}

Bytes membersBytes(const std::vector<Member>& members) {
  Bytes out;
  // Persons count from 1, which also picks the opaque pattern that a comparison must rebuild.
  for (size_t i = 0; i < members.size(); ++i)
    append(out, memberRecordBytes(static_cast<int>(i) + 1, members[i]));
  return out;
}

// A number has a space or a minus in front and a space behind: 7 gives " 7 " and -3 gives "-3 ".
std::string printed(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// The leading value and nine pairs of end pointer and total make the 19 numbers of DATA3.
std::string totalsLine(long leading, const std::array<std::array<long, 2>, 9>& days) {
  std::string line = printed(leading);
  for (const auto& day : days) line += printed(day[0]) + printed(day[1]);
  return line + "\r\n";
}

const std::string& settingsText() {
  // Built once for the whole test process, so the folders of all its tests get the same hash.
  static const std::string text =
      "# made for the tests\nsecurity = " + df::makeSecurityHash(kSecurityNumber) + "\n";
  return text;
}

std::string upToTheTaskMenu() {
  return kSecurityQuestion + "\f\n" + kTaskMenu;
}

LiveSession::LiveSession(const fs::path& program, const fs::path& cwd) {
  const PipedChild child = startOnPipes(program, cwd);
  pid_ = child.pid;
  in_ = child.in;
  out_ = child.out;
  err_ = child.err;
}

// Covers a test that leaves before finish(), which otherwise would leave the program running.
LiveSession::~LiveSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, err_})
    if (fd >= 0) close(fd);
}

void LiveSession::send(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A pipe may take only part of the text, so the rest is offered again.
    ssize_t n = write(in_, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("the program no longer reads its input");
    done += static_cast<size_t>(n);
  }
}

// Waits at most timeoutMs, then reads up to 4096 bytes from each stream that is ready. A closed
// stream is marked -1, which is how the callers learn that no more will come.
void LiveSession::readAvailable(int timeoutMs) {
  pollfd fds[2];
  int n = 0;
  if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
  if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
  if (n == 0) return;
  poll(fds, static_cast<nfds_t>(n), timeoutMs);
  for (int i = 0; i < n; ++i) {
    if (!fds[i].revents) continue;
    char buf[4096];
    ssize_t r = read(fds[i].fd, buf, sizeof buf);
    // Settled before the close below, which overwrites the descriptor it compares with.
    const bool isOut = fds[i].fd == out_;
    if (r > 0) {
      (isOut ? result_.screen : result_.errors).append(buf, static_cast<size_t>(r));
    } else {
      close(fds[i].fd);
      (isOut ? out_ : err_) = -1;
    }
  }
}

bool LiveSession::waitForScreenEnding(const std::string& text, double timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    const std::string& s = result_.screen;
    // Tested before the deadline, so text that has already arrived counts even with no time left.
    // The match must be at the very end: anything printed after it makes the wait go on.
    if (s.size() >= text.size() && s.compare(s.size() - text.size(), text.size(), text) == 0)
      return true;
    if (out_ < 0 || std::chrono::steady_clock::now() >= deadline) return false;
    readAvailable(20);
  }
}

// Counts over everything printed since the start, so a repeated prompt needs a higher number each
// time.
bool LiveSession::waitForScreenHolding(const std::string& text, size_t times,
                                       double timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    if (occurrences(result_.screen, text) >= times) return true;
    if (out_ < 0 || std::chrono::steady_clock::now() >= deadline) return false;
    readAvailable(20);
  }
}

SessionResult LiveSession::finish(double timeoutSeconds) {
  // The program sees the end of its input. Both outputs are then drained until they close, since a
  // full pipe would keep it from exiting.
  close(in_);
  in_ = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (out_ >= 0 || err_ >= 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      break;
    }
    readAvailable(20);
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A program ended by a signal gets 128 plus its number, so the kill at the deadline gives 137.
  result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result_;
}

void PlannerSession::SetUp() {
  fs::copy_file(binDir() / "PLANNER", dir_ / "PLANNER");
  // Scripts take the place of the programs PLANNER chains to, and report on the screen that they
  // started and which files were left open. They need the execute permission to run.
  for (const char* name : {"START", "LEDGER"}) {
    writeText(dir_ / name, fakeProgram(name));
    fs::permissions(dir_ / name, fs::perms::owner_all);
  }
  writeText(dir_ / "PLANNER.CFG", settingsText());
  writeStandardData();
}

std::vector<Slot> PlannerSession::standardCalendar() {
  std::vector<Slot> slots(900);
  // Indexes 100 to 102 are slots 101 to 103. Value and job number must agree with standardJobs:
  // job 5 is worth 8 and job 7 is worth 100.
  slots[100] = {kEight, 5};
  slots[101] = {kHundred, 7};
  slots[102] = {kEight, 5};
  return slots;
}

std::string PlannerSession::standardTotals() {
  // The second pair describes the three filled slots: the list ends at slot 103 and adds up to 8 +
  // 100 + 8 = 116. A change to standardCalendar needs the same change here.
  return totalsLine(
      7,
      {{{1, 0}, {103, 116}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}, {700, 0}, {800, 0}}});
}

std::vector<Member> PlannerSession::standardMembers() {
  // The second member has current job 1 and an empty schedule, the case of someone who must sign
  // on first.
  return {{2, 50, tenToHundredTen()},
          {1, 0, scheduleOf({})},
          {3, 150, scheduleOf({{4, 160}, {5, 170}, {6, 180}})}};
}

void PlannerSession::writeStandardData() {
  writeCalendar(standardCalendar());
  writeJobs(standardJobs());
  // These counts must match the lengths of standardMembers and standardJobs.
  writeCounts(3, 9);
  writeMembers(standardMembers());
  writeTotals(standardTotals());
}

void PlannerSession::writeCalendar(const std::vector<Slot>& slots) {
  writeBytes(dir_ / "DATA4", calendarBytes(slots));
}

void PlannerSession::writeJobs(const std::vector<Job>& jobs) {
  writeBytes(dir_ / "JOBS2", jobsBytes(jobs));
}

void PlannerSession::writeCounts(int members, int jobs) {
  writeBytes(dir_ / "COUNTER5", countsBytes(members, jobs));
}

void PlannerSession::writeMembers(const std::vector<Member>& members) {
  writeBytes(dir_ / "RECORDS1", membersBytes(members));
}

void PlannerSession::writeTotals(const std::string& text) {
  writeText(dir_ / "DATA3", text);
}

SessionResult PlannerSession::run(const std::string& input, double timeoutSeconds) {
  return runSession(dir_ / "PLANNER", dir_.path(), input, timeoutSeconds);
}

std::string PlannerSession::file(const std::string& name) const {
  return readText(dir_ / name);
}
Bytes PlannerSession::bytes(const std::string& name) const {
  return readBytes(dir_ / name);
}

}  // namespace planner_fixture
