// The claim on the data set across two mounts of one cluster volume, as two
// machines share it: a put-back through one mount waits for a program in the
// middle of a change through the other, and finishes once that step is done;
// the program, at its next reply, finds the set put back and writes nothing.
#include <fcntl.h>

#include <array>
#include <chrono>
#include <map>
#include <thread>

#include "support/cluster_folders.h"
#include "support/held_lock.h"
#include "support/planner_fixture.h"
#include "support/station_process.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;

namespace {

class ClusterClaim : public cluster::ClusterStations {
 protected:
  // The sample data set, made through mount A in a folder of its own.
  void SetUp() override {
    cluster::ClusterStations::SetUp();
    if (IsSkipped()) return;
    for (size_t mount : {0u, 1u}) set_[mount] = through(mount) / "sample";
    fs::create_directory(set_[0]);
    ASSERT_EQ(
        runSession("/bin/sh", set_[0], "'" + (dir_ / "SETUP").string() + "' --sample\n").status, 0);
  }
  // The data files through `mount`, by name.
  std::map<std::string, Bytes> dataFilesThrough(size_t mount) const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : cluster::dataSetFiles())
      files[name] = readBytes(set_[mount] / name);
    return files;
  }
  std::array<fs::path, 2> set_;
};

TEST_F(ClusterClaim, APutBackThroughOneMountWaitsForAChangeUnderWayThroughTheOther) {
  const SessionResult kept =
      runSession("/bin/sh", set_[0], "'" + (dir_ / "SETUP").string() + "' --backup\n");
  ASSERT_EQ(kept.status, 0) << kept.screen << kept.errors;
  std::string copy;
  for (const auto& entry : fs::directory_iterator(set_[0]))
    if (entry.path().filename().string().starts_with("BACKUP-"))
      copy = entry.path().filename().string();
  ASSERT_FALSE(copy.empty());
  std::map<std::string, Bytes> copied;
  for (const std::string& name : cluster::dataSetFiles())
    copied[name] = readBytes(set_[0] / copy / name);

  // PLANNER through mount B is in the middle of a change: Tuesday's slots are
  // held by a reader through mount A, so its write of a slot waits.
  HeldLock reader(set_[0] / "DATA4", F_RDLCK, 1000, 1000);
  ASSERT_TRUE(reader.held());
  LiveSession planner(dir_ / "PLANNER", set_[1]);
  planner.send("4711\n1\n2\n2\n");  // task 1, Tuesday, job 2
  ASSERT_TRUE(planner.waitForScreenHolding("please wait\n", 1, 20));

  Station setup(set_[0], {(dir_ / "SETUP").string(), "--restore", copy}, "4711\n");
  ASSERT_TRUE(setup.shows("PROGRAMS AT OTHER STATIONS ARE READING OR CHANGING", 20))
      << setup.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(setup.running()) << setup.screen();

  reader.release();  // PLANNER's write goes through; it asks for the next job
  ASSERT_TRUE(planner.waitForScreenEnding(kJobQuestion, 20));
  int status = -1;
  ASSERT_TRUE(setup.endsWithin(20, status)) << setup.screen();
  EXPECT_EQ(status, 0) << setup.screen();
  for (size_t mount : {0u, 1u}) EXPECT_EQ(dataFilesThrough(mount), copied) << "mount " << mount;

  planner.send("3\n0\n0\n");  // another job, the end of the day: nothing of it is written
  const SessionResult r = planner.finish(20);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("?DATA SET REPLACED MEANWHILE (ERROR 76)"), std::string::npos)
      << r.errors;
  for (size_t mount : {0u, 1u}) EXPECT_EQ(dataFilesThrough(mount), copied) << "mount " << mount;
  reportFigures("ClusterClaim",
                "a put-back through mount A waited for PLANNER's change through mount B");
}

}  // namespace
