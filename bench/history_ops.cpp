// The history of jobs done at the length years of use give it, through the
// programs' own code:
//
//   history_ops make LINES    writes HISTORY.CSV: its header and LINES jobs
//                             as a report writes them (df::historyLine), of
//                             30 members, a minute apart, ending now
//   history_ops append N      N job reports' appends (df::appendJobDone)
//
// `append` prints the median microseconds of one append.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/job_history.h"

namespace {

std::string momentAt(std::time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

const char* const kNames[] = {"ALEX", "BEA", "CHRIS", "DANA", "EMIL"};
const char* const kJobs[] = {"WASH THE DISHES", "SWEEP THE KITCHEN", "TAKE OUT THE RUBBISH",
                             "WATER THE PLANTS"};

df::JobDone jobNumber(long i, std::time_t when) {
  const long member = i % 30 + 1, job = i % 4 + 2;
  return {momentAt(when),
          static_cast<float>(member),
          kNames[member % 5],
          static_cast<float>(job),
          kJobs[job - 2],
          static_cast<float>(100 * (i % 7) + 101 + i % 20),
          static_cast<float>(job * 2 + 1)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: history_ops make LINES | append N\n");
    return 2;
  }
  const std::string what = argv[1];
  const long n = std::atol(argv[2]);
  const std::time_t now = std::time(nullptr);
  if (what == "make") {
    std::ofstream out(df::kHistoryFile, std::ios::binary | std::ios::trunc);
    std::string chunk = df::historyHeader();
    for (long i = 0; i < n; ++i) {
      chunk += df::historyLine(jobNumber(i, now - (n - i) * 60));
      if (chunk.size() > (1 << 20)) {
        out << chunk;
        chunk.clear();
      }
    }
    out << chunk;
    return out.good() ? 0 : 1;
  }
  std::vector<double> took;
  for (long i = 0; i < n; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (df::appendJobDone(jobNumber(i, now))) return 1;
    took.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(took.begin(), took.end());
  std::printf("%.0f\n", took[took.size() / 2]);
  return 0;
}
