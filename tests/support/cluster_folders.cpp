/*
 * Puts the stations data set on a cluster volume and compares what two mounts of it show. SetUp
 * builds the set in the local folder first and then copies it through mount A; expectDataAsIn
 * reads each file back through both mounts.
 */
#include "support/cluster_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace testing_support;

namespace cluster {

SharedFolder::SharedFolder(const fs::path& mountA, const fs::path& mountB) {
  // mkdtemp replaces the X's in this string, so the folder's name under mount B can be taken from
  // it only afterwards.
  std::string pattern = (mountA / "jobshare-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + pattern);
  paths_ = {fs::path(pattern), mountB / fs::path(pattern).filename()};
  // Catches two mount points that do not belong to the same volume before a test relies on them.
  if (!fs::is_directory(paths_[1]))
    throw std::runtime_error(paths_[0].string() + " is not seen as " + paths_[1].string());
}

SharedFolder::~SharedFolder() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(paths_[0], ec);
}

const std::array<std::string, 6>& dataSetFiles() {
  static const std::array<std::string, 6> names{"DATA4",    "DATA3",    "JOBS2",
                                                "COUNTER5", "RECORDS1", "PLANNER.CFG"};
  return names;
}

void ClusterStations::SetUp() {
  const char* a = std::getenv("JOBSHARE_CLUSTER_A");
  const char* b = std::getenv("JOBSHARE_CLUSTER_B");
  // GTEST_SKIP returns from SetUp, so shared_ stays empty and the test body does not run.
  if (a == nullptr || b == nullptr)
    GTEST_SKIP() << "JOBSHARE_CLUSTER_A and JOBSHARE_CLUSTER_B name no mounts: "
                    "scripts/cluster-test.sh runs these tests";
  StationsFolder::SetUp();
  fs::copy_file(binDir() / "SETUP", dir_ / "SETUP");
  shared_ = std::make_unique<SharedFolder>(a, b);
  copyDataSet(dir_.path(), through(0));
}

std::string threeDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

void copyDataSet(const fs::path& from, const fs::path& to) {
  // Plain reads and writes, as the programs copy files: through a GlusterFS
  // mount, sendfile was seen to give bytes another client had replaced.
  for (const std::string& name : dataSetFiles()) writeBytes(to / name, readBytes(from / name));
}

// Each file counts once per mount: 9000 expected bytes add 18000.
size_t ClusterStations::expectDataAsIn(const fs::path& reference) const {
  size_t compared = 0;
  for (const std::string& name : dataSetFiles()) {
    const std::vector<std::uint8_t> expected = readBytes(reference / name);
    for (size_t mount : {0u, 1u}) {
      EXPECT_EQ(readBytes(through(mount) / name), expected) << name << " through mount "
                                                            << "AB"[mount];
      compared += expected.size();
    }
  }
  return compared;
}

}  // namespace cluster
