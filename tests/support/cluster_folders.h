#pragma once
// A data folder on a cluster file system, reached through two mounts of one
// volume as two machines reach it. JOBSHARE_CLUSTER_A and JOBSHARE_CLUSTER_B
// name the two mount points; scripts/cluster-test.sh sets them up and runs the
// tests named Cluster*, which are left out of the ordinary test run.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "support/stations_fixture.h"

namespace cluster {

// A fresh folder of the volume, seen through both mounts, removed with what it
// holds at the end.
class SharedFolder {
 public:
  SharedFolder(const std::filesystem::path& mountA, const std::filesystem::path& mountB);
  ~SharedFolder();
  SharedFolder(const SharedFolder&) = delete;
  SharedFolder& operator=(const SharedFolder&) = delete;
  // The folder through mount 0 (A) or 1 (B).
  const std::filesystem::path& through(size_t mount) const { return paths_[mount]; }

 private:
  std::array<std::filesystem::path, 2> paths_;
};

// The stations data set with the programs in a local folder (dir_, as
// StationsFolder makes it: one machine's copy of the programs), its data files
// copied into a shared folder. Skipped where the mounts are not named. SETUP
// stands beside the other programs.
class ClusterStations : public stations::StationsFolder {
 protected:
  void SetUp() override;
  const std::filesystem::path& through(size_t mount) const { return shared_->through(mount); }
  // Every data file, read through both mounts, is byte for byte as in
  // `reference`; gives the bytes compared.
  size_t expectDataAsIn(const std::filesystem::path& reference) const;

  std::unique_ptr<SharedFolder> shared_;
};

// The five data files and PLANNER.CFG.
const std::array<std::string, 6>& dataSetFiles();
// A figure of the record, in seconds or times: "0.125".
std::string threeDecimals(double value);
// Copies them from one folder into another.
void copyDataSet(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace cluster
