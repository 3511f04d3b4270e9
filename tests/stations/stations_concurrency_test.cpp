// Several stations on one data folder at once: PLANNER runs arranging days and
// assigning members, SIGNON, CREW and DUTIES, while another process holds locks on
// records and whole files at random moments. Each station owns its days and
// members, so whatever the order of their operations, the folder must end as
// the same sessions leave it when they run one after another: nothing lost,
// nothing torn, every run finished.
#include "support/stations_at_once.h"
#include "support/stations_fixture.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

class StationsAtOnce : public stations::StationsFolder {};

TEST_F(StationsAtOnce, EveryRunFinishesAndNothingIsLostOrTorn) {
  const std::string name = "StationsAtOnce";
  std::mt19937 random(seedOf(name));
  const std::vector<Station> plan =
      stationsOnTwoFolders(random, shortOrLong(6, 25), dir_.path(), dir_.path());

  // The same sessions one after another, in a folder of their own.
  TempDir reference;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    fs::copy(entry.path(), reference / entry.path().filename().string());

  const StationsRun run =
      runAtOnce(plan, dir_.path(), dir_.path(), static_cast<std::uint32_t>(random()),
                shortOrLong(30.0, 300.0), shortOrLong(60.0, 400.0));
  EXPECT_GT(run.waits, 0u) << "no run met a lock";
  reportFigures(name, figuresOf(run, plan.size()));

  expectEachRunAsAlone(plan, run, reference.path(), reference.path());
  for (const auto& [file, length] : dataFileLayout())
    EXPECT_EQ(this->file(file), readText(reference / file)) << file;
  EXPECT_EQ(folderFault(dir_.path()), "");
}

}  // namespace
