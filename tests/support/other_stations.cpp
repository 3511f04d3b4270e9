/*
 * Runs a second process that keeps taking random locks on the data files and checks the records
 * under them, and measures a process's processor time from /proc. The locker works in a forked
 * child that keeps its figures to itself and writes them as text to a pipe when it ends. finish()
 * closes a second pipe to stop it, then reads and parses that text.
 */
#include "support/other_stations.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "support/held_lock.h"
#include "support/stations_fixture.h"

namespace fs = std::filesystem;

namespace stations {

namespace {
using planner_fixture::Bytes;

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
}  // namespace

RandomLocker::RandomLocker(const fs::path& dir, std::uint32_t seed, double seconds) {
  int pipeFds[2], stopFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0 || pipe2(stopFds, O_CLOEXEC) != 0) return;
  // The parent leaves the constructor in the branch below; the rest is the child's life, which
  // ends in _exit so that it never returns into the test.
  pid_ = fork();
  if (pid_ != 0) {
    close(pipeFds[1]);
    close(stopFds[0]);
    report_ = pipeFds[0];
    stop_ = stopFds[1];
    return;
  }
  close(pipeFds[0]);
  // Without this the child would hold the stop pipe open itself and never notice the parent
  // closing it.
  close(stopFds[1]);
  // Sleeps `ms`; false once the parent has asked to stop.
  auto sleepUnlessStopped = [stop = stopFds[0]](int ms) {
    pollfd stopped{stop, POLLIN, 0};
    // Zero means the time ran out. The parent writes nothing: closing its end makes poll return at
    // once.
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
    // An empty or very short file is locked whole, so records is at least 1 wherever a record is
    // picked.
    const bool whole = length == 0 || size < length || pick(random, 0, 3) == 0;
    const off_t records = length == 0 ? 0 : size / length;
    const int first = whole ? 1 : pick(random, 1, static_cast<int>(records));
    const short type = pick(random, 0, 1) == 0 ? F_RDLCK : F_WRLCK;
    // Record 3 of a file with 131-byte records starts at 262. A length of 0 locks to the end of
    // the file and beyond.
    const off_t start = whole ? 0 : (first - 1) * length;
    const off_t span = whole ? 0 : pick(random, 1, 3) * length;
    // Another station's classic lock, or one on its open file description.
    const auto style = pick(random, 0, 1) == 0 ? testing_support::LockStyle::Classic
                                               : testing_support::LockStyle::OpenFileDescription;
    if (!testing_support::takeLock(fd, style, type, start, span)) {  // a station is mid-operation
      close(fd);
      sleepMs(2);
      continue;
    }
    figures.locksTaken += 1;
    Bytes covered(static_cast<size_t>(span == 0 ? size - start : span));
    const ssize_t got = pread(fd, covered.data(), covered.size(), start);
    // A span of up to three records may reach past the end of the file; only the bytes really read
    // are checked.
    covered.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (length > 0) figures.recordsChecked += static_cast<long>(covered.size()) / length;
    if (std::string fault = recordsFault(name, covered, first);
        !fault.empty() && figures.faults.size() < 2000)
      figures.faults += fault + "\n";
    going = sleepUnlessStopped(pick(random, 5, 150));
    close(fd);  // releases the lock of either kind
    going = going && sleepUnlessStopped(pick(random, 0, 50));
  }
  const std::string text = std::to_string(figures.locksTaken) + " " +
                           std::to_string(figures.recordsChecked) + "\n" + figures.faults;
  [[maybe_unused]] ssize_t n = write(pipeFds[1], text.data(), text.size());
  _exit(0);
}

RandomLocker::~RandomLocker() {
  if (pid_ > 0) {
    // Without finish() the child is killed and its figures are lost.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {report_, stop_})
    if (fd >= 0) close(fd);
}

RandomLocker::Figures RandomLocker::finish() {
  close(stop_);
  stop_ = -1;
  std::string text;
  char buffer[4096];
  // Reads until the child exits and so closes the pipe; the parent gave up its own writing end in
  // the constructor.
  for (ssize_t n; (n = read(report_, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  // The first line holds the two counts, the faults follow.
  Figures figures;
  const size_t lineEnd = text.find('\n');
  // "12 340" gives 12 locks and 340 records.
  std::istringstream(text.substr(0, lineEnd)) >> figures.locksTaken >> figures.recordsChecked;
  if (lineEnd != std::string::npos) figures.faults = text.substr(lineEnd + 1);
  return figures;
}

double cpuSeconds(pid_t pid) {
  // Nanoseconds on a processor, where the kernel keeps them; else clock ticks.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  // The first number is the time on a processor: 2500000000 gives 2.5 seconds.
  if (double onCpu = 0; schedstat >> onCpu) return onCpu / 1e9;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  // Read whole because the command name may hold spaces or parentheses; only the last ")" marks
  // its end.
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name: state is the 3rd, user time the 14th
  // and system time the 15th, in clock ticks.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number)
    if (number >= 14) ticks += std::stod(field);
  // At 100 ticks a second, 150 ticks are 1.5 seconds.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace stations
