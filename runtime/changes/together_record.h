#pragma once
// The record of files put in place together (files_together.h), `.WEEK.STEP`
// in an export folder: one line a file,
//   NEW-FILE <TAB> FILE <TAB> OLD-FILE <LF>
// FILE the file replaced (where its name leads, links followed by the rule),
// NEW-FILE the new content beside it (`.NAME.` and six letters, as
// NewFileBeside names it), OLD-FILE its second name `.NAME.OLD` that keeps the
// old content, or `-` where there was none. A second record, the same name
// with `.BACK`, says that the step is being put back.
//
// A record is acted on only where it is a step record to trust
// (step_record.h) and every line names one of the step's own files, at most
// once, with exactly the names only this step makes beside it.

#include <optional>
#include <string>
#include <vector>

namespace rt {

inline constexpr const char* kNoOldFile = "-";

struct TogetherStep {
  std::string newFile, file, oldFile;  // oldFile: kNoOldFile where there was none
};

std::string secondNameOf(const std::string& target);
std::string backRecordOf(const std::string& journal);
std::string recordText(const std::vector<TogetherStep>& steps);

// What the record `journal` lists, where it is what replaceTogether writes
// for the files `paths`; nullopt where it is none or is refused (reported).
std::optional<std::vector<TogetherStep>> stepsIn(const std::string& journal,
                                                 const std::vector<std::string>& paths);

}  // namespace rt
