/*
 * Answers a file-in-use error with an optional notice and a short sleep before the operation is
 * tried again; other errors stop.
 */
#include "runtime/program/file_in_use_wait.h"

#include <utility>

namespace rt {

TrapAnswer answerFileInUse(Console& console, const FileInUseNotice& notice, const RuntimeError& e) {
  if (e.code() != kFileInUse) return TrapAnswer::Stop;
  const std::string line = notice(e);
  if (!line.empty()) {
    console.printLine({line});
    console.flush();  // seen while the other station still holds the file
  }
  console.env().sleepFor(kFileInUseWaitSeconds);
  return TrapAnswer::Resume;
}

void installFileInUseWait(Console& console, FileInUseNotice notice) {
  // The trap owns the notice but holds the console by reference, so the console must outlive it.
  installErrorTrap([&console, notice = std::move(notice)](const RuntimeError& e) {
    return answerFileInUse(console, notice, e);
  });
}

}  // namespace rt
