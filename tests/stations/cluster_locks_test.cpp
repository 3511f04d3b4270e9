// What the stations rely on from a shared folder, probed across two mounts of
// one cluster volume: a lock taken through one mount, of either kind, refuses
// what it must through the other, on exactly its bytes, and is gone soon after
// it is let go in any way; a DATA3 saved through one mount is the DATA3 the
// other opens next; a record written through one mount under a lock is what
// the other reads under its lock, with its file kept open.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/changes/file_replacement.h"
#include "runtime/files/os_file.h"
#include "support/cluster_folders.h"
#include "support/held_lock.h"

namespace fs = std::filesystem;
using namespace testing_support;
using Clock = std::chrono::steady_clock;

namespace {

using LetGo = HeldLock::LetGo;

// Whether a lock through `file`'s mount is granted at once; it is let go again.
bool granted(const fs::path& file, LockStyle style, short type, off_t start, off_t length) {
  const int fd = open(file.c_str(), O_RDWR);
  if (fd < 0) {
    ADD_FAILURE() << file << ": " << std::strerror(errno);
    return false;
  }
  const bool ok = takeLock(fd, style, type, start, length);
  const int error = errno;
  close(fd);  // lets go of a lock of either style
  if (!ok && error != EAGAIN && error != EACCES)
    ADD_FAILURE() << "a lock on " << file << " failed: " << std::strerror(error);
  return ok;
}

constexpr LockStyle kStyles[] = {LockStyle::Classic, LockStyle::OpenFileDescription};

const char* styleName(LockStyle style) {
  return style == LockStyle::Classic ? "classic" : "open-file-description";
}

class ClusterLocks : public cluster::ClusterStations {};

TEST_F(ClusterLocks, ALockThroughOneMountRefusesWhatItMustThroughTheOther) {
  int checks = 0;
  for (LockStyle holderKind : kStyles)
    for (short held : {short{F_RDLCK}, short{F_WRLCK}}) {
      HeldLock holder(through(0) / "DATA4", holderKind, held, 0, 0);
      ASSERT_TRUE(holder.held());
      for (LockStyle probeKind : kStyles)
        for (short wanted : {short{F_RDLCK}, short{F_WRLCK}}) {
          const bool expected = held == F_RDLCK && wanted == F_RDLCK;
          EXPECT_EQ(granted(through(1) / "DATA4", probeKind, wanted, 0, 0), expected)
              << styleName(holderKind) << (held == F_RDLCK ? " read" : " write") << " lock, "
              << styleName(probeKind) << (wanted == F_RDLCK ? " read" : " write") << " wanted";
          checks += 1;
        }
    }
  reportFigures("ClusterLocks", std::to_string(checks) + " lock kinds and types checked");
}

TEST_F(ClusterLocks, ALockOnARecordRefusesExactlyItsBytes) {
  struct Case {
    off_t start, length;
    bool granted;
  };
  // Member 2's record is bytes 131 to 261 of RECORDS1.
  const Case cases[] = {{0, 131, true},  {262, 131, true}, {131, 131, false},
                        {130, 2, false}, {261, 2, false},  {200, 1, false},
                        {0, 0, false},   {393, 0, true},   {0, 130 + 1, true}};
  for (LockStyle holderKind : kStyles) {
    HeldLock holder(through(0) / "RECORDS1", holderKind, F_WRLCK, 131, 131);
    ASSERT_TRUE(holder.held());
    for (const Case& c : cases)
      for (LockStyle probeKind : kStyles)
        EXPECT_EQ(granted(through(1) / "RECORDS1", probeKind, F_RDLCK, c.start, c.length),
                  c.granted)
            << styleName(holderKind) << " lock; " << styleName(probeKind) << " from " << c.start
            << " for " << c.length;
  }
}

TEST_F(ClusterLocks, ALockLetGoInAnyWayIsSoonGoneForTheOtherMount) {
  double slowest = 0;
  for (LockStyle holderKind : kStyles)
    for (LetGo how : {LetGo::Unlock, LetGo::Close, LetGo::Exit, LetGo::Kill}) {
      HeldLock holder(through(0) / "DATA3", holderKind, F_WRLCK, 0, 0);
      ASSERT_TRUE(holder.held());
      ASSERT_FALSE(granted(through(1) / "DATA3", LockStyle::OpenFileDescription, F_RDLCK, 0, 0));
      const auto letGoAt = Clock::now();
      ASSERT_TRUE(holder.letGo(how)) << styleName(holderKind) << " " << static_cast<int>(how);
      bool free = false;
      while (!free && Clock::now() - letGoAt < std::chrono::seconds(2)) {
        free = granted(through(1) / "DATA3", LockStyle::OpenFileDescription, F_WRLCK, 0, 0);
        if (!free) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      const double took = std::chrono::duration<double>(Clock::now() - letGoAt).count();
      EXPECT_TRUE(free) << styleName(holderKind) << " lock still held after way "
                        << static_cast<int>(how);
      EXPECT_LT(took, 0.5);
      slowest = std::max(slowest, took);
    }
  reportFigures("ClusterLocks",
                "8 locks let go (unlock, close, exit, kill; both kinds), gone for the other "
                "mount within " +
                    cluster::threeDecimals(slowest) + " s");
}

TEST_F(ClusterLocks, ADATA3SavedThroughOneMountIsTheOneTheOtherOpensNext) {
  const int saves = stations::shortOrLong(200, 1000);
  for (int n = 1; n <= saves; ++n) {
    const std::string content = "SAVE " + std::to_string(n) + "\r\n";
    rt::replaceFile((through(0) / "DATA3").string(), [&](const auto&) { return content; });
    ASSERT_EQ(rt::readWholeFile((through(1) / "DATA3").string()), content) << "save " << n;
  }
  reportFigures("ClusterLocks", std::to_string(saves) + " saves seen at once");
}

// A reader through the other mount reads DATA3 over and over, as the programs
// do, while it is saved: every read finds the file, whole, old or new. A read
// refused while a save holds the file, and a save refused while a read holds
// it, are tried again, as the programs do.
// Beside it, plain opens count how often the file system itself said the name
// was stale or missing, which the programs' opens must ride out.
TEST_F(ClusterLocks, ADATA3BeingSavedIsAlwaysThereForTheOtherMount) {
  const int saves = stations::shortOrLong(200, 1000);
  const std::string saved = (through(0) / "DATA3").string(), read = (through(1) / "DATA3").string();
  rt::replaceFile(saved, [](const auto&) { return "SAVE 0\r\n"; });
  std::atomic<bool> saving = true;
  long reads = 0, refused = 0, plainOpens = 0, stale = 0, missing = 0;
  std::string fault;
  std::thread reader([&] {
    while (saving && fault.empty()) {
      try {
        const std::string content = rt::readWholeFile(read);
        if (!content.starts_with("SAVE ") || !content.ends_with("\r\n")) fault = "read " + content;
        reads += 1;
      } catch (const rt::RuntimeError& e) {
        if (e.code() != rt::kFileInUse) fault = rt::errorReport(e);
        refused += 1;
      }
    }
  });
  std::thread plainReader([&] {
    while (saving) {
      const int fd = open(read.c_str(), O_RDONLY);
      plainOpens += 1;
      if (fd >= 0) close(fd);
      if (fd < 0 && errno == ESTALE) stale += 1;
      if (fd < 0 && errno == ENOENT) missing += 1;
    }
  });
  std::string saveFault;
  for (int n = 1; n <= saves && fault.empty() && saveFault.empty();) {
    try {
      rt::replaceFile(saved, [&](const auto&) { return "SAVE " + std::to_string(n) + "\r\n"; });
      n += 1;
    } catch (const rt::RuntimeError& e) {  // refused while the reader holds the file: again
      if (e.code() != rt::kFileInUse) saveFault = rt::errorReport(e);
    }
  }
  saving = false;
  reader.join();
  plainReader.join();
  EXPECT_EQ(fault, "");
  EXPECT_EQ(saveFault, "");
  reportFigures("ClusterLocks",
                std::to_string(saves) + " saves while the other mount read " +
                    std::to_string(reads) + " times whole (" + std::to_string(refused) +
                    " refused while held); of " + std::to_string(plainOpens) + " plain opens, " +
                    std::to_string(stale) + " stale, " + std::to_string(missing) + " missing");
}

TEST_F(ClusterLocks, ARecordWrittenUnderALockIsReadFreshThroughTheOtherMount) {
  const int writes = stations::shortOrLong(200, 1000);
  rt::OsFile writer = rt::OsFile::openExisting((through(0) / "RECORDS1").string(), true);
  rt::OsFile reader = rt::OsFile::openExisting((through(1) / "RECORDS1").string(), false);
  for (int n = 1; n <= writes; ++n) {
    const off_t at = 131 * (n % stations::kMembers);
    std::vector<std::uint8_t> record(131), seen(131);
    for (size_t i = 0; i < record.size(); ++i)
      record[i] = static_cast<std::uint8_t>(static_cast<size_t>(n) + i);
    {
      rt::OperationLock lock(writer, rt::LockKind::Exclusive, at, 131);
      writer.writeAt(record.data(), record.size(), at);
    }
    {
      rt::OperationLock lock(reader, rt::LockKind::Shared, at, 131);
      ASSERT_EQ(reader.readAt(seen.data(), seen.size(), at), seen.size());
    }
    ASSERT_EQ(seen, record) << "write " << n;
  }
  reportFigures("ClusterLocks", std::to_string(writes) + " records read fresh");
}

}  // namespace
