#include "runtime/changes/together_record.h"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

#include "runtime/changes/file_replacement.h"
#include "runtime/changes/step_record.h"
#include "runtime/files/paths.h"

namespace rt {

namespace {

// A record is a line for each of the files at most: a few hundred bytes.
constexpr size_t kLongestRecord = 64 * 1024;

// The file a line names, where it is what only this step makes: one of the
// step's files by its fixed name, at most once, the new file in the pattern
// of NewFileBeside beside where that name leads now, and its second name.
std::optional<TogetherStep> ownStep(const std::string& line, const std::vector<std::string>& paths,
                                    std::set<std::string>& named) {
  std::istringstream fields(line);
  std::string newName, name, oldName;
  if (!std::getline(fields, newName, '\t') || !std::getline(fields, name, '\t') ||
      !std::getline(fields, oldName))
    return std::nullopt;
  std::vector<std::string> names;
  for (const std::string& path : paths) names.push_back(baseNameOf(path));
  if (!isOneOf(name, names) || !named.insert(name).second) return std::nullopt;
  const std::string& path =
      paths[static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
  const std::string target = replacedFileOf(path);
  const std::string targetName = baseNameOf(target);
  if (newName.find('/') != std::string::npos || !isNewFileNameOf(newName, targetName))
    return std::nullopt;
  TogetherStep step{folderPartOf(target) + newName, target, kNoOldFile, name};
  if (oldName != kNoOldFile) {
    if (oldName != baseNameOf(secondNameOf(target))) return std::nullopt;
    step.oldFile = secondNameOf(target);
  }
  return step;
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
    text += baseNameOf(step.newFile) + "\t" + step.name + "\t" +
            (step.oldFile == kNoOldFile ? step.oldFile : baseNameOf(step.oldFile)) + "\n";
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
  std::istringstream text(*content);
  std::vector<TogetherStep> steps;
  std::set<std::string> named;
  for (std::string line; std::getline(text, line);) {
    std::optional<TogetherStep> step = ownStep(line, paths, named);
    if (!step) {
      record.refuse("A LINE IT DOES NOT WRITE");
      return std::nullopt;
    }
    steps.push_back(std::move(*step));
  }
  if (steps.empty() || !content->ends_with('\n')) {
    record.refuse("NOT WHOLE");
    return std::nullopt;
  }
  return steps;
}

}  // namespace rt
