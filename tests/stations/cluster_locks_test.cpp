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

#include "runtime/os_file.h"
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
  stations::report("ClusterLocks", std::to_string(checks) + " lock kinds and types checked");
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
  stations::report("ClusterLocks",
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
  stations::report("ClusterLocks", std::to_string(saves) + " saves seen at once");
}

// A reader through the other mount opens DATA3 over and over while it is
// saved: every open finds the file, whole, old or new.
TEST_F(ClusterLocks, ADATA3BeingSavedIsAlwaysThereForTheOtherMount) {
  const int saves = stations::shortOrLong(200, 1000);
  rt::replaceFile((through(0) / "DATA3").string(), [](const auto&) { return "SAVE 0\r\n"; });
  std::atomic<bool> saving = true;
  std::atomic<long> opened = 0;
  std::string fault;
  std::thread reader([&] {
    while (saving && fault.empty()) {
      const int fd = open((through(1) / "DATA3").c_str(), O_RDONLY);
      if (fd < 0) {
        fault = std::string("open: ") + std::strerror(errno);
        break;
      }
      char text[64] = {};
      const ssize_t got = pread(fd, text, sizeof text - 1, 0);
      close(fd);
      const std::string content(text, got > 0 ? static_cast<size_t>(got) : 0);
      if (!content.starts_with("SAVE ") || !content.ends_with("\r\n")) fault = "read " + content;
      opened += 1;
    }
  });
  for (int n = 1; n <= saves && fault.empty(); ++n)
    rt::replaceFile((through(0) / "DATA3").string(),
                    [&](const auto&) { return "SAVE " + std::to_string(n) + "\r\n"; });
  saving = false;
  reader.join();
  EXPECT_EQ(fault, "");
  stations::report("ClusterLocks", std::to_string(saves) + " saves while the other mount opened " +
                                       std::to_string(opened) + " times");
}

TEST_F(ClusterLocks, ARecordWrittenUnderALockIsReadFreshThroughTheOtherMount) {
  const int writes = stations::shortOrLong(200, 1000);
  rt::OsFile writer = rt::OsFile::openExisting((through(0) / "RECORDS1").string(), true);
  rt::OsFile reader = rt::OsFile::openExisting((through(1) / "RECORDS1").string(), false);
  for (int n = 1; n <= writes; ++n) {
    const off_t at = 131 * (n % stations::kMembers);
    std::vector<std::uint8_t> record(131), seen(131);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(n + i);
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
  stations::report("ClusterLocks", std::to_string(writes) + " records read fresh");
}

}  // namespace
