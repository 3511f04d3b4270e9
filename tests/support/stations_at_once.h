#pragma once
// Stations at work at once on one data set, each running its sessions one after
// another, and what must hold whatever the order of their operations: every run
// ends as it does alone ("please wait" lines apart), and the data files end as
// the same sessions leave them when they run one after another.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "support/other_stations.h"
#include "support/stations_scripts.h"
#include "support/test_support.h"

namespace stations {

struct Station {
  // Session n runs in folders[n % folders.size()]: one folder, or the same
  // data folder reached through several mounts.
  std::vector<std::filesystem::path> folders;
  std::vector<Session> sessions;
};

// Seven stations, each owning its days and members: task 1 on days 1 and 2 and
// on days 3, 4 and 7; task 2 on Friday for members 1 to 3 and on Saturday for
// members 4 and 5; SIGNON for members 6 and 7 and for member 8; and one station
// adding to the rosters, CREW and DUTIES in turn. The first of each pair,
// and every other roster session, works in `a`, the rest in `b`: one folder,
// or one folder reached through two mounts.
std::vector<Station> stationsOnTwoFolders(std::mt19937& random, int sessionsEach,
                                          const std::filesystem::path& a,
                                          const std::filesystem::path& b);

struct StationsRun {
  std::vector<std::vector<testing_support::SessionResult>> results;  // by station, by session
  RandomLocker::Figures locker;
  double seconds = 0;
  size_t runs = 0;
  size_t waits = 0;  // "please wait" lines on all the screens
};

// Runs the stations at once, with the programs of `programs`, while another
// station locks at random moments in `lockedFolder` for up to `lockerSeconds`.
StationsRun runAtOnce(const std::vector<Station>& plan, const std::filesystem::path& programs,
                      const std::filesystem::path& lockedFolder, std::uint32_t lockerSeed,
                      double lockerSeconds, double sessionTimeout);

// The figures of a run, one line for the record.
std::string figuresOf(const StationsRun& run, size_t stations);

// Replays the sessions one after another, alone, with the programs of
// `programs` in `reference` (the data set as it was before the run), and
// expects every run of `run` to have ended as its replay did. Screens that
// tell the time are compared through `timeless`, which blanks it.
void expectEachRunAsAlone(
    const std::vector<Station>& plan, const StationsRun& run, const std::filesystem::path& programs,
    const std::filesystem::path& reference,
    const std::function<std::string(std::string)>& timeless = [](std::string s) { return s; });

// A screen without the lines that say a station waited.
std::string withoutWaits(std::string screen);

}  // namespace stations
