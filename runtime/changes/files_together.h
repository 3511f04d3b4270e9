#pragma once
// Files put in place together (the week files of an export): after a failure
// of any call or a kill at any moment, the files are all new or all as they
// were, once the next replacement of the same files has begun.
//
// Each new content is written beside its file and flushed (NewFileBeside);
// each old file gets a second name, `.NAME.OLD`, a hard link that keeps it;
// then the record of the step, the file `journal`, is written whole beside
// them: one line `NEW-FILE<TAB>FILE<TAB>OLD-FILE` for each file (`-` where
// there was no old file; together_record.h). Only then is each new file renamed over its name.
// When all are, the record and the old files' second names go.
//
// A rename that fails puts back what was renamed (from the second names),
// under a second record, `journal` + `.BACK`, and reports the failure. A run
// killed between renames leaves the record behind: finishTogether() then
// completes it (every new file in place) or, where the `.BACK` record says it
// was being put back, completes that. Before the record stands, nothing has
// changed and what is left is removed.

#include <optional>
#include <string>
#include <vector>

#include "runtime/changes/file_replacement.h"

namespace rt {

// The record is acted on only where it is what this step writes for these
// very files (step_record.h): a line for each of `paths` at most, naming the
// file its name leads to now, its second name (or `-`) and a new file in the
// pattern NewFileBeside makes beside it. Any other is reported and left.
//
// Completes a step that a killed run left half done, and removes what a run
// killed before its record stood left behind. Nothing where neither is there.
// False, with nothing done, where a record is in place that is not one to act
// on (reported).
bool finishTogether(const std::string& journal, const std::vector<std::string>& paths);

// Replaces every file `paths[i]` (existing or not) by `contents[i]` as one
// step, after finishTogether(). Each old file is held under an exclusive lock
// for the step, finishing included (error 70 where another station holds
// one), so two runs replacing the same files take turns once the files are
// there; each must be a regular file (error 75), and the new ones take its
// permission bits and group. The folder of `journal` must belong to a trusted
// owner (name_lookup.h), and a record in place that is not one to act on
// stops the step before anything is written (error 58 naming it).
// Failures name the file concerned.
void replaceTogether(const std::string& journal, const std::vector<std::string>& paths,
                     const std::vector<std::string>& contents);
// The same with each content made as its file is written, one file after the
// other in the order of `paths` (file_replacement.h).
void replaceTogether(const std::string& journal, const std::vector<std::string>& paths,
                     const std::vector<ContentMaker>& contents);

}  // namespace rt
