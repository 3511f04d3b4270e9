// The cost of one record operation of the calendar, through the programs' own
// record file code:
//
//   record_ops make SLOTS      writes DATA4 with SLOTS blank slots
//   record_ops write|read N    N writes or reads of slots across DATA4
//
// Prints the mean nanoseconds per operation. c_record_ops.c makes the same
// system calls from C.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datafiles/slot_record.h"
#include "runtime/files/os_file.h"

namespace {

// Slot numbers spread over the whole file, the same series as the C baseline.
struct Slots {
  unsigned long state = 12345;
  long count;
  float next() {
    state = state * 1103515245UL + 12345UL;
    return static_cast<float>(static_cast<long>((state >> 16) % static_cast<unsigned long>(count)) +
                              1);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: record_ops make SLOTS | write N | read N\n");
    return 2;
  }
  const std::string what = argv[1];
  const long n = std::atol(argv[2]);
  if (what == "make") {
    rt::createEmptyFile(df::kCalendarFile);
    df::RecordFile calendar;
    df::openCalendar(calendar);
    for (long slot = 1; slot <= n; ++slot)
      df::writeSlot(calendar, static_cast<float>(slot), df::SlotRecord::blank());
    return 0;
  }
  df::RecordFile calendar;
  df::openCalendar(calendar);
  Slots slots{12345, static_cast<long>(calendar.recordCount())};
  df::SlotRecord record = df::SlotRecord::blank();
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) {
    if (what == "write")
      df::writeSlot(calendar, slots.next(), record);
    else
      record = df::readSlot(calendar, slots.next());
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  std::printf("%.0f\n", took.count() / static_cast<double>(n));
  return 0;
}
