#pragma once
// The record of files put in place together (files_together.h), `.WEEK.STEP`
// in an export folder: one line a file, names only, never a path:
//   NEW <TAB> NAME <TAB> OLD <LF>
// NAME one of the step's files by its fixed name in the record's folder
// (WEEK.TXT); the file replaced is where that name leads (links followed by
// the rule), and beside it NEW, the new content (`.TARGET.` and six letters,
// as NewFileBeside names it), and OLD, its second name `.TARGET.OLD` that
// keeps the old content, or `-` where there was none (TARGET the name of the
// file replaced). A second record, the same name with `.BACK`, says that the
// step is being put back.
//
// A record is acted on only where it is a step record to trust
// (step_record.h) and every line names one of the step's own files, at most
// once, with exactly the names only this step makes beside it.

#include <optional>
#include <string>
#include <vector>

namespace rt {

inline constexpr const char* kNoOldFile = "-";

// One file of the step, as the record's line gives it: paths as the file
// layer uses them, and the fixed name the line holds.
struct TogetherStep {
  std::string newFile, file, oldFile;  // oldFile: kNoOldFile where there was none
  std::string name;
};

std::string secondNameOf(const std::string& target);
std::string backRecordOf(const std::string& journal);
std::string recordText(const std::vector<TogetherStep>& steps);

// What the record `journal` lists, where it is what replaceTogether writes
// for the files `paths` (of the record's folder); nullopt where it is none or
// is refused (reported).
std::optional<std::vector<TogetherStep>> stepsIn(const std::string& journal,
                                                 const std::vector<std::string>& paths);

}  // namespace rt
