// A crash at any moment of a DATA3 save leaves the old content or the new one,
// never an empty or half-written file. A child process saves over and over and
// is killed with SIGKILL after a varying delay, a few hundred times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "datafiles/day_totals.h"
#include "support/test_support.h"

namespace {

using testing_support::readText;
using testing_support::TempDir;
using testing_support::temporariesOf;
using testing_support::writeText;

// Totals whose every day differs from `other`'s, so that each save changes
// every number but the leading value.
df::DayTotals totalsOf(const std::string& path, float base) {
  df::DayTotals totals;
  df::NumberFile in;
  in.openForReading(path);
  if (totals.load(in) != df::TotalsLoadResult::Loaded) throw std::runtime_error("not loaded");
  for (int day = 0; day < df::kDayCount; ++day) {
    totals.setEndPointer(day, base + static_cast<float>(100 * day));
    totals.setDayTotal(day, base / 8 + static_cast<float>(day) + 0.5f);
  }
  return totals;
}

TEST(DayTotalsCrash, AKilledSaveLeavesTheOldOrTheNewContentWhole) {
  TempDir dir;
  const std::string path = (dir / "DATA3").string();
  const std::string originalText =
      " 5  1  0  101  0  201  0  301  0  401  0  501  0  601  0  701  0  801  0 \r\n";
  writeText(path, originalText);
  const df::DayTotals first = totalsOf(path, 1), second = totalsOf(path, 50);
  const std::string firstText = df::NumberFile::lineOf(first.numbers());
  const std::string secondText = df::NumberFile::lineOf(second.numbers());
  ASSERT_NE(firstText, secondText);

  // 400 kills take about 1.5 s; the deadline only guards a machine so loaded
  // that forking crawls, and leaves room for the 100 kills asked below.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::uint32_t random = 12345;
  int iterations = 0, killedWithTemporaryFile = 0, sawFirst = 0, sawSecond = 0;
  for (; iterations < 400 && std::chrono::steady_clock::now() < deadline; ++iterations) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        for (;;) {
          first.save(path);
          second.save(path);
        }
      } catch (const std::exception&) {
        _exit(3);  // a save failed: the parent sees the status
      }
    }
    random = random * 1103515245u + 12345u;
    std::this_thread::sleep_for(std::chrono::microseconds(200 + (random >> 8) % 4000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

    if (!temporariesOf(path).empty()) ++killedWithTemporaryFile;
    const std::string now = readText(path);
    if (now == originalText) {
      // killed before its first save was through
    } else if (now == firstText) {
      ++sawFirst;
    } else if (now == secondText) {
      ++sawSecond;
    } else {
      FAIL() << "after " << iterations << " kills DATA3 holds [" << now << "]";
    }
  }
  testing_support::reportFigures(
      "DayTotalsCrash/KilledSave",
      std::to_string(iterations) + " kills: " + std::to_string(sawFirst) +
          " left the first content, " + std::to_string(sawSecond) + " the second, " +
          std::to_string(killedWithTemporaryFile) + " a temporary file");
  EXPECT_GE(iterations, 100);
  EXPECT_GT(killedWithTemporaryFile, 0) << "no kill landed inside a save";

  // A save after all that still works, over any temporary file left behind.
  first.save(path);
  EXPECT_EQ(readText(path), firstText);
  EXPECT_EQ(temporariesOf(path), std::vector<std::string>{});
}

}  // namespace

namespace {

// Where DATA3 is missing, the save puts the whole new file under the name in
// one step: killed at any moment, the name stands for nothing or for all of it.
TEST(DayTotalsCrash, AKilledSaveOfAMissingFileLeavesNoFileOrAWholeOne) {
  TempDir dir;
  const std::string path = (dir / "DATA3").string();
  df::DayTotals totals;
  totals.setLeadingValue(3);
  for (int day = 0; day < df::kDayCount; ++day)
    totals.setEndPointer(day, 100.0f * static_cast<float>(day) + 1);
  const std::string text = df::NumberFile::lineOf(totals.numbers());

  std::uint32_t random = 777;
  int missing = 0, whole = 0;
  for (int i = 0; i < 150; ++i) {
    std::filesystem::remove(path);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      totals.save(path);
      _exit(0);
    }
    random = random * 1103515245u + 12345u;
    std::this_thread::sleep_for(std::chrono::microseconds((random >> 8) % 3000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!std::filesystem::exists(path)) {
      ++missing;
    } else {
      ASSERT_EQ(readText(path), text) << "after " << i << " kills";
      ++whole;
    }
  }
  testing_support::reportFigures("DayTotalsCrash/KilledFirstSave",
                                 "150 kills: " + std::to_string(missing) + " left no DATA3, " +
                                     std::to_string(whole) + " a whole one");
  EXPECT_GT(whole, 0) << "no save got through before its kill";
  totals.save(path);
  EXPECT_EQ(readText(path), text);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path().filename() == "DATA3" ||
                entry.path().filename().string().starts_with(".DATA3."))
        << entry.path();
}

}  // namespace
