#include "runtime/changes/together_record.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "runtime/changes/file_replacement.h"
#include "runtime/changes/step_record.h"
#include "runtime/files/paths.h"

namespace rt {

namespace {

// A record is a line for each of the files at most: a few hundred bytes.
constexpr size_t kLongestRecord = 64 * 1024;

// True where `step` names one of the step's own files by what that file's
// name leads to now, and what only this step makes beside it: the file's
// second name, and a new file in the pattern of NewFileBeside.
bool isOwnStep(const TogetherStep& step, const std::vector<std::string>& targets,
               std::set<std::string>& named) {
  if (std::find(targets.begin(), targets.end(), step.file) == targets.end() ||
      !named.insert(step.file).second)
    return false;
  const std::string folder = folderPartOf(step.file), base = baseNameOf(step.file);
  if (step.oldFile != kNoOldFile && step.oldFile != secondNameOf(step.file)) return false;
  return folderPartOf(step.newFile) == folder && isNewFileNameOf(baseNameOf(step.newFile), base);
}

}  // namespace

std::string secondNameOf(const std::string& target) {
  return folderPartOf(target) + "." + baseNameOf(target) + ".OLD";
}

std::string backRecordOf(const std::string& journal) {
  return journal + ".BACK";
}

std::string recordText(const std::vector<TogetherStep>& steps) {
  std::string text;
  for (const TogetherStep& step : steps)
    text += step.newFile + "\t" + step.file + "\t" + step.oldFile + "\n";
  return text;
}

std::optional<std::vector<TogetherStep>> stepsIn(const std::string& journal,
                                                 const std::vector<std::string>& paths) {
  StepRecord record = StepRecord::open(journal);
  if (!record.trusted()) return std::nullopt;
  const StepRecord back = StepRecord::open(backRecordOf(journal));
  if (back.refused()) {
    record.refuse(backRecordOf(journal) + " IS NOT ITS OWN");
    return std::nullopt;
  }
  const std::optional<std::string> content = record.readAll(kLongestRecord);
  if (!content) return std::nullopt;
  std::vector<std::string> targets;
  for (const std::string& path : paths) targets.push_back(replacedFileOf(path));
  std::istringstream text(*content);
  std::vector<TogetherStep> steps;
  std::set<std::string> named;
  for (std::string line; std::getline(text, line);) {
    std::istringstream fields(line);
    TogetherStep step;
    if (!std::getline(fields, step.newFile, '\t') || !std::getline(fields, step.file, '\t') ||
        !std::getline(fields, step.oldFile) || !isOwnStep(step, targets, named)) {
      record.refuse("A LINE IT DOES NOT WRITE");
      return std::nullopt;
    }
    steps.push_back(step);
  }
  if (steps.empty() || !content->ends_with('\n')) {
    record.refuse("NOT WHOLE");
    return std::nullopt;
  }
  return steps;
}

}  // namespace rt
