// Error 70 for real: another process holds POSIX locks on the data files.
// Locks never conflict within one process, so the other station is a forked
// child that takes its lock and keeps it until released (support/held_lock.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/day_totals.h"
#include "datafiles/record_file.h"
#include "datafiles/slot_record.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "support/held_lock.h"
#include "support/test_support.h"

namespace testing_support {
// Checks what record files, number files and day totals do while another process holds a lock on
// their bytes. Each test starts from a fresh DATA4 of ten slots and a fresh DATA3, lets a HeldLock
// take its lock, tries an operation and compares error code and file bytes. The suite runs once
// for each LockStyle, which GetParam passes to the lock holder. Some tests install an error trap
// that releases the lock after a few refusals, to show that the operation is tried again until it
// succeeds.
const char* nameOf(LockStyle style) {
  return style == LockStyle::Classic ? "Classic" : "OpenFileDescription";
}
// Found by argument-dependent lookup when GoogleTest prints a parameter.
void PrintTo(LockStyle style, std::ostream* out) {
  *out << nameOf(style);
}
}  // namespace testing_support

namespace {

using testing_support::errorCodeOf;
using testing_support::HeldLock;
using testing_support::LockStyle;
using testing_support::takeLock;

using Bytes = std::vector<std::uint8_t>;
using testing_support::readBytes;
using testing_support::readText;
using testing_support::TempDir;
using testing_support::temporariesOf;
using testing_support::writeBytes;
using testing_support::writeText;

// Whether another process could take a lock of `type` on those bytes now.
bool anotherProcessCanLock(const std::string& path, short type, off_t start, off_t length) {
  pid_t pid = fork();
  if (pid == 0) {
    // The child opens the file itself: a descriptor inherited through fork would share the
    // parent's open file description, and with it any lock tied to that description.
    int fd = open(path.c_str(), O_RDWR);
    // _exit skips the exit handlers and buffered output copied from the parent. The child's lock
    // goes with it, so the probe leaves nothing behind. A file that cannot be opened counts as not
    // lockable.
    _exit(fd >= 0 && takeLock(fd, LockStyle::Classic, type, start, length) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal also counts as a no.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether another process could take a write lock on the whole file now.
bool anotherProcessCanLockWholeFile(const std::string& path) {
  // A length of 0 reaches to the end of the file, however long it is.
  return anotherProcessCanLock(path, F_WRLCK, 0, 0);
}

Bytes tenSlots() {
  Bytes bytes(100);
  // Each byte holds its own offset, so an expected field follows from its place: the job of record
  // 3 is at bytes 24 and 25 and reads 24 + 25 * 256 = 6424.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

class RecordLockTest : public ::testing::TestWithParam<LockStyle> {
 protected:
  void SetUp() override {
    writeBytes(dir_ / "DATA4", tenSlots());
    writeText(dir_ / "DATA3", dayTotalsText_);
  }
  // A trap stays installed after the test body ends, while its lambda refers to locals of that
  // body. Without this call a later test could run into it.
  void TearDown() override { rt::disableErrorTrap(); }
  std::string calendarPath() const { return (dir_ / "DATA4").string(); }
  std::string totalsPath() const { return (dir_ / "DATA3").string(); }
  df::RecordFile openCalendar() {
    df::RecordFile file;
    file.open(calendarPath(), df::kSlotRecordLength, df::slotLayout());
    return file;
  }
  // Another station's lock on the calendar file; `record` 0 locks the whole file.
  HeldLock holdRecord(short type, off_t record) {
    // Record 3 becomes offset 20 and length 10; record 0 becomes offset 0 and length 0, which is
    // the whole file.
    return HeldLock(calendarPath(), GetParam(), type, record ? (record - 1) * 10 : 0,
                    record ? 10 : 0);
  }
  static void fillSlot(df::RecordFile& file, float job) {
    // Changes the buffer only and sets every field, so nothing of the record read before remains;
    // a writeRecord has to follow.
    df::setSlotFields(file, {{0, 0, 0, 0}, job, df::kNone, df::kNone});
  }

  TempDir dir_;
  const std::string dayTotalsText_ =
      " 0  1  0  101  0  201  0  301  0  401  0  501  0  601  0  701  0  801  0 \r\n";
};

TEST_P(RecordLockTest, AWriteLockOnARecordRefusesItsReadAndWriteAndTouchesNothing) {
  df::RecordFile file = openCalendar();
  file.readRecord(2);
  HeldLock other = holdRecord(F_WRLCK, 3);
  ASSERT_TRUE(other.held());

  EXPECT_EQ(errorCodeOf([&] { file.readRecord(3); }), rt::kFileInUse);
  // Bytes 14 and 15 are the job of record 2, so a refused read must not have put record 3 in the
  // buffer.
  EXPECT_EQ(file.getInt(df::slot::kJob), float(14 | 15 << 8)) << "the buffer still holds record 2";
  fillSlot(file, 77);
  EXPECT_EQ(errorCodeOf([&] { file.writeRecord(3); }), rt::kFileInUse);
  EXPECT_EQ(readBytes(calendarPath()), tenSlots());

  // The records beside it are free.
  file.readRecord(4);
  file.readRecord(2);
  fillSlot(file, 77);
  file.writeRecord(4);
  Bytes expected = tenSlots();
  expected[34] = 77;
  expected[35] = 0;
  std::fill(expected.begin() + 30, expected.begin() + 34, 0);
  // Person and frequency are both kNone, 32767, stored as FF 7F. The fill sets all four bytes to
  // FF and the next line corrects the two high ones.
  std::fill(expected.begin() + 36, expected.begin() + 40, 0xFF);
  expected[37] = expected[39] = 0x7F;
  EXPECT_EQ(readBytes(calendarPath()), expected);
}

TEST_P(RecordLockTest, ALockOnSomeOfARecordsBytesRefusesIt) {
  df::RecordFile file = openCalendar();
  // Offset 39 with length 2 straddles two records, and one locked byte is enough to refuse each of
  // them, while records 3 and 6 on either side stay free.
  HeldLock other(calendarPath(), GetParam(), F_WRLCK, 39, 2);  // last byte of 4, first of 5
  ASSERT_TRUE(other.held());
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(4); }), rt::kFileInUse);
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(5); }), rt::kFileInUse);
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(3); }), 0);
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(6); }), 0);
}

TEST_P(RecordLockTest, ASharedLockRefusesWritesButNotReads) {
  df::RecordFile file = openCalendar();
  HeldLock other = holdRecord(F_RDLCK, 3);
  ASSERT_TRUE(other.held());
  file.readRecord(3);
  EXPECT_EQ(file.getInt(df::slot::kJob), float(24 | 25 << 8));
  fillSlot(file, 5);
  EXPECT_EQ(errorCodeOf([&] { file.writeRecord(3); }), rt::kFileInUse);
  EXPECT_EQ(readBytes(calendarPath()), tenSlots());
}

TEST_P(RecordLockTest, OpenIsRefusedWhileAWriteLockIsHeldAnywhereInTheFile) {
  {
    // Only record 7 is locked, yet the open is refused, so opening looks at the whole file. The
    // block ends this lock before the shared one below is taken.
    HeldLock other = holdRecord(F_WRLCK, 7);
    ASSERT_TRUE(other.held());
    df::RecordFile file;
    EXPECT_EQ(errorCodeOf([&] { file.open(calendarPath(), 10, df::slotLayout()); }),
              rt::kFileInUse);
    EXPECT_FALSE(file.isOpen());
  }
  HeldLock reader = holdRecord(F_RDLCK, 0);
  ASSERT_TRUE(reader.held());
  df::RecordFile file;
  EXPECT_EQ(errorCodeOf([&] { file.open(calendarPath(), 10, df::slotLayout()); }), 0);
}

TEST_P(RecordLockTest, CloseIsNeverRefused) {
  df::RecordFile file = openCalendar();
  HeldLock other = holdRecord(F_WRLCK, 0);
  ASSERT_TRUE(other.held());
  EXPECT_EQ(errorCodeOf([&] { file.close(); }), 0);
  EXPECT_FALSE(file.isOpen());
}

TEST_P(RecordLockTest, TheDayTotalsFileIsReadUnlessWriteLockedAndSavedUnlessLockedAtAll) {
  df::DayTotals totals;
  {
    df::NumberFile in;
    in.openForReading(totalsPath());
    ASSERT_EQ(totals.load(in), df::TotalsLoadResult::Loaded);
  }
  // Makes the totals differ from the file, so a save that slipped through would show in the text
  // comparison.
  totals.setDayTotal(0, 12);
  for (short type : {short{F_WRLCK}, short{F_RDLCK}}) {
    SCOPED_TRACE(type == F_WRLCK ? "write lock" : "read lock");
    HeldLock other(totalsPath(), GetParam(), type, 5, 3);  // a few bytes anywhere
    ASSERT_TRUE(other.held());
    df::NumberFile in;
    // A shared lock lets the reader in, but both kinds of save are refused under either lock,
    // leaving the old text and no temporary file.
    EXPECT_EQ(errorCodeOf([&] { in.openForReading(totalsPath()); }),
              type == F_WRLCK ? rt::kFileInUse : 0);
    EXPECT_EQ(errorCodeOf([&] { totals.save(totalsPath()); }), rt::kFileInUse);
    EXPECT_EQ(errorCodeOf([&] { totals.saveWhole(totalsPath()); }), rt::kFileInUse);
    EXPECT_EQ(readText(totalsPath()), dayTotalsText_);
    EXPECT_EQ(temporariesOf(totalsPath()), std::vector<std::string>{});
  }
}

TEST_P(RecordLockTest, WithATrapThatResumesTheOperationCompletesOnceTheLockIsGone) {
  df::RecordFile file = openCalendar();
  // The trap captures this pointer by reference, so installed once it also releases the locks put
  // here later.
  auto other = std::make_unique<HeldLock>(calendarPath(), GetParam(), F_WRLCK, 0, 0);
  ASSERT_TRUE(other->held());
  int refusals = 0;
  rt::installErrorTrap([&](const rt::RuntimeError& e) {
    if (e.code() != rt::kFileInUse) return rt::TrapAnswer::Stop;
    // The third refusal frees the lock, so the fourth attempt goes through. Any other error code
    // stops the operation instead of repeating it.
    if (++refusals == 3) other->release();  // the other station finishes
    return rt::TrapAnswer::Resume;
  });
  file.readRecord(6);
  EXPECT_EQ(refusals, 3);
  EXPECT_EQ(file.getInt(df::slot::kJob), float(54 | 55 << 8));

  other = std::make_unique<HeldLock>(calendarPath(), GetParam(), F_RDLCK, 50, 10);
  refusals = 0;
  fillSlot(file, 9);
  file.writeRecord(6);
  EXPECT_EQ(refusals, 3);
  EXPECT_EQ(readBytes(calendarPath())[54], 9);

  other = std::make_unique<HeldLock>(totalsPath(), GetParam(), F_RDLCK, 0, 0);
  refusals = 0;
  df::DayTotals totals;
  {
    df::NumberFile in;
    in.openForReading(totalsPath());
    ASSERT_EQ(totals.load(in), df::TotalsLoadResult::Loaded);
  }
  totals.setDayTotal(8, 4);
  totals.save(totalsPath());
  EXPECT_EQ(refusals, 3);
  // Index 8 is the number after 801, the last of the nine pairs that follow the leading 0.
  EXPECT_EQ(readText(totalsPath()),
            " 0  1  0  101  0  201  0  301  0  401  0  501  0  601  0  701  0  801  4 \r\n");
}

TEST_P(RecordLockTest, ATrapThatStopsLetsTheErrorThroughAndIsDisabled) {
  df::RecordFile file = openCalendar();
  HeldLock other = holdRecord(F_WRLCK, 2);
  int calls = 0;
  rt::installErrorTrap([&](const rt::RuntimeError&) {
    ++calls;
    return rt::TrapAnswer::Stop;
  });
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(2); }), rt::kFileInUse);
  // The lock is still there, so the error comes again, but this time without a call to the
  // handler.
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(2); }), rt::kFileInUse);
  EXPECT_EQ(calls, 1) << "the trap was disabled by its answer";
}

// The locks are probed before any close, because a process loses its classic locks on a file when
// it closes any descriptor for it; a check after close would prove nothing.
TEST_P(RecordLockTest, NoLockOutlastsTheOperationThatTookIt) {
  df::RecordFile file = openCalendar();
  file.readRecord(3);
  file.writeRecord(3);
  df::DayTotals totals;
  df::NumberFile in;
  in.openForReading(totalsPath());
  ASSERT_EQ(totals.load(in), df::TotalsLoadResult::Loaded);
  totals.save(totalsPath());
  // Both files are still open here.
  EXPECT_TRUE(anotherProcessCanLockWholeFile(calendarPath()));
  EXPECT_TRUE(anotherProcessCanLockWholeFile(totalsPath()));
}

TEST_P(RecordLockTest, AnUpdateHoldsItsRecordFromTheReadToTheWriteAndNoLonger) {
  df::RecordFile file = openCalendar();
  file.updateRecord(3, [&] {
    // Byte 29 is the last of record 3. Even a read lock is refused there, so the update holds an
    // exclusive lock while the change runs.
    EXPECT_FALSE(anotherProcessCanLock(calendarPath(), F_RDLCK, 29, 1));
    EXPECT_TRUE(anotherProcessCanLock(calendarPath(), F_WRLCK, 30, 10));  // only that record
    fillSlot(file, 7);
  });
  EXPECT_TRUE(anotherProcessCanLockWholeFile(calendarPath()));
  EXPECT_EQ(readBytes(dir_ / "DATA4")[24], 7);

  // Another station reading the record refuses the update: it runs once the
  // lock is gone, under a trap that resumes, and only then.
  HeldLock reader = holdRecord(F_RDLCK, 3);
  ASSERT_TRUE(reader.held());
  EXPECT_EQ(errorCodeOf([&] { file.updateRecord(3, [] {}); }), rt::kFileInUse);
  int refusals = 0, changes = 0;
  rt::installErrorTrap([&](const rt::RuntimeError& e) {
    if (e.code() != rt::kFileInUse) return rt::TrapAnswer::Stop;
    if (++refusals == 3) reader.release();
    return rt::TrapAnswer::Resume;
  });
  file.updateRecord(3, [&] { ++changes; });
  EXPECT_EQ(refusals, 3);
  // Three refusals and still one change: the callback runs only after the lock is won, so it is
  // not repeated with the attempts.
  EXPECT_EQ(changes, 1);
}

// The last argument names each run after its lock style instead of an index, so a failure shows
// which style it belongs to.
INSTANTIATE_TEST_SUITE_P(BothLockStyles, RecordLockTest,
                         ::testing::Values(LockStyle::Classic, LockStyle::OpenFileDescription),
                         [](const auto& style) { return std::string(nameOf(style.param)); });

}  // namespace
