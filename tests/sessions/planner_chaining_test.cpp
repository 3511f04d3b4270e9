// PLANNER closes every data file before it chains away: seen from inside the
// process at the moment it would start the next program.
#include <filesystem>

#include "datafiles/member_record.h"
#include "datafiles/slot_record.h"
#include "programs/planner/planner_state.h"
#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The files of `dir` that this process has open.
std::vector<std::string> openFilesIn(const fs::path& dir) {
  std::vector<std::string> open;
  const fs::path here = fs::canonical(dir);
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    fs::path target = fs::read_symlink(fd.path(), ec);
    if (!ec && target.parent_path() == here) open.push_back(target.filename().string());
  }
  return open;
}

class PlannerChaining : public PlannerSession {};

TEST_F(PlannerChaining, EveryFileIsClosedWhenTheNextProgramStarts) {
  ScopedCwd cwd(dir_.path());
  FakeEnv env;
  rt::Console console(env);
  planner::PlannerState state(console);
  df::openCalendar(state.calendar);
  df::openJobRoster(state.jobRoster);
  df::openRosterCounts(state.rosterCountsFile);
  df::openMemberFile(state.memberFile);
  state.dayTotalsFile.openForReading("DATA3");
  ASSERT_EQ(openFilesIn(dir_.path()).size(), 4u);  // DATA3 is read whole at its opening

  try {
    planner::leaveFor(state, "LEDGER");
    FAIL() << "did not chain";
  } catch (const Chained& chained) {
    EXPECT_EQ(chained.program, "LEDGER");
    EXPECT_EQ(openFilesIn(dir_.path()), std::vector<std::string>{});
  }
  EXPECT_FALSE(state.calendar.isOpen() || state.jobRoster.isOpen() ||
               state.rosterCountsFile.isOpen() || state.memberFile.isOpen() ||
               state.dayTotalsFile.isOpen());
}

}  // namespace
