#pragma once
// The one rule for a step record: a file that one program writes so that the
// next one carries out, or settles, what it lists (a put-back's journal, the
// record of an export, the notes of job reports under way, a copy's mark).
// Any member can put anything into a shared folder, and the next program may
// be run by the manager or by root, so a record is acted on only when it is
// what the step itself writes:
//   - a regular file, not a link, under its own name in its own folder;
//   - owned by the user running the program or by the owner of the data
//     folder, or by root (name_lookup.h: isTrustedOwner);
//   - read whole within the bound its layout implies;
//   - naming only the files of its own step, by their fixed names (the caller
//     checks each against its list: isOneOf).
// Any other file in its place is left as it is and reported once a run, on
// standard error, with its name and what to do; the caller goes on without
// it where it can. A record that the system fails to read (an I/O error, no
// descriptors left) is neither: that failure goes on as a run-time error, so
// that a step cut short is never passed over, nor taken for no step at all.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "runtime/files/os_file.h"

namespace rt {

class StepRecord {
 public:
  enum class State { Missing, Refused, Trusted };

  // Looks at the record `path` and, where it passes the rule, opens it.
  static StepRecord open(const std::string& path);

  State state() const { return state_; }
  bool missing() const { return state_ == State::Missing; }
  bool refused() const { return state_ == State::Refused; }
  bool trusted() const { return state_ == State::Trusted; }
  // Why it was refused, for the caller's own report ("ANOTHER USER'S FILE").
  const std::string& why() const { return why_; }

  // The trusted record's file, to read at offsets.
  OsFile& file() { return *file_; }
  // The whole trusted record, or nullopt (and it is refused) where it holds
  // more than `bound` bytes; a failure to read it is a run-time error.
  std::optional<std::string> readAll(size_t bound);
  // What the record says is not what its step writes (a line it never
  // writes, a name outside its set): it is refused, reported and left alone.
  void refuse(const std::string& why);

 private:
  StepRecord(std::string path, State state, std::string why = {})
      : path_(std::move(path)), state_(state), why_(std::move(why)) {}
  std::string path_;
  State state_;
  std::string why_;
  std::optional<OsFile> file_;
};

// True where `name` is one of `names`: a plain name of the record's own folder
// (no slash, never "." or ".."), as the caller's list gives them.
bool isOneOf(const std::string& name, const std::vector<std::string>& names);

// Where reports of refused records go: standard error unless a test catches
// them. Each record is reported once a run (once after each choice).
using StepRecordReporter = void (*)(const std::string& lines);
void setStepRecordReporter(StepRecordReporter reporter);

}  // namespace rt
