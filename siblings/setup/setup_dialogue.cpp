/*
 * Makes a new data set, either from a dialogue or from the built-in sample. The dialogue gathers
 * everything into a DataSetPlan in memory, and one call to writeDataSet puts it on disk. The
 * sample takes the same path with a plan that is already filled in. Both first look for a data set
 * in the folder: the dialogue asks whether to replace it, the sample refuses. The dialogue ends by
 * chaining to START, the sample by returning a status.
 */
#include "siblings/setup/setup_dialogue.h"

#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "runtime/number_form.h"
#include "runtime/program.h"
#include "siblings/common/data_set.h"
#include "siblings/common/data_set_builder.h"
#include "siblings/common/roster_writing.h"
#include "siblings/common/screen.h"

namespace siblings {

namespace {

// With no data set in the folder there is nothing to lose, so the answer is true without a
// question.
bool mayReplaceExistingDataSet(rt::Console& console) {
  if (!anyOfDataSetPresent()) return true;
  console.printLine();
  console.printLine({"THERE IS A DATA SET IN THIS FOLDER ALREADY. A NEW ONE REPLACES ALL ITS"});
  console.printLine({"MEMBERS, JOBS, THE WEEKLY CALENDAR AND THE SECURITY NUMBER."});
  console.printLine();
  return askYesNo(console, "DO YOU WISH TO REPLACE IT (Y/N)");
}

// Goes round until two entries in a row agree; after a mismatch both are asked again, since
// neither can be taken as the right one.
float askNewSecurityNumber(rt::Console& console) {
  console.printLine();
  console.printLine({"THE SECURITY NUMBER GUARDS CHOICE 5, THE WEEKLY CALENDAR."});
  console.printLine({"IT IS NOT SHOWN AS YOU TYPE IT."});
  for (;;) {
    console.printLine();
    const float first = console.askSecretNumber("WHAT IS THE NEW SECURITY NUMBER");
    const float second = console.askSecretNumber("TYPE THE SECURITY NUMBER AGAIN");
    if (first == second) return first;
    console.printLine({"NO GOOD - THE TWO NUMBERS DIFFER."});
  }
}

std::vector<std::string> askMembers(rt::Console& console) {
  showHeading(console, "THE MEMBERS");
  console.printLine();
  console.printLine({"KEY IN THE NAMES ONE AT A TIME; RETURN ALONE WHEN YOU ARE DONE."});
  console.printLine();
  std::vector<std::string> names;
  // The number in the prompt is the place in the list plus one, so the first name is for member 1.
  // The loop also ends by itself once kRosterLimit names are in.
  while (static_cast<float>(names.size()) < kRosterLimit) {
    std::string name =
        askFieldText(console,
                     "WHAT IS THE NAME OF MEMBER " +
                         rt::canonicalNumberText(static_cast<float>(names.size() + 1)),
                     kNameWidth);
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

// The list leaves out job 1, so its entry 0 is job 2 and an entry's number is its index plus 2.
// The highest number so far is therefore size + 1, which the loop holds to kRosterLimit.
std::vector<JobPlan> askJobs(rt::Console& console) {
  showHeading(console, "THE JOBS");
  console.printLine();
  console.printLine({"JOB 1 STANDS FOR \"NO JOB\" IN THE BLANK SLOTS OF THE CALENDAR, SO YOUR"});
  console.printLine({"JOBS START AT NUMBER 2. RETURN ALONE WHEN YOU ARE DONE."});
  console.printLine();
  std::vector<JobPlan> jobs;
  while (static_cast<float>(jobs.size() + 1) < kRosterLimit) {
    const std::string number = rt::canonicalNumberText(static_cast<float>(jobs.size() + 2));
    std::string description =
        askFieldText(console, "WHAT IS THE DESCRIPTION OF JOB " + number, df::kDescriptionWidth);
    // An empty description ends the list before a value is asked, so no job is kept half entered.
    if (description.empty()) break;
    const float value =
        askNumberInRange(console, "WHAT IS THE VALUE OF JOB " + number, 0, kHighestJobValue);
    jobs.push_back({std::move(description), value});
  }
  return jobs;
}

std::string summaryOf(const DataSetPlan& plan) {
  const float members = static_cast<float>(plan.members.size());
  // Job 1 is counted in, though the plan does not list it: three jobs give 4 and the text "JOBS 2
  // TO 4", no jobs give 1 and "NO JOBS YET".
  const float lastJob = static_cast<float>(plan.jobs.size() + 1);
  std::string text =
      members == 0 ? "NO MEMBERS YET" : "MEMBERS 1 TO " + rt::canonicalNumberText(members);
  text += lastJob == 1 ? ", NO JOBS YET" : ", JOBS 2 TO " + rt::canonicalNumberText(lastJob);
  return text + ", AN EMPTY WEEKLY CALENDAR.";
}

}  // namespace

void runSetup(rt::Console& console) {
  showHeading(console, "START UP THE ENTIRE SYSTEM: NEW NAMES, JOBS, WEEKLY CALENDAR");
  if (!mayReplaceExistingDataSet(console)) {
    console.printLine();
    console.printLine({"NOTHING HAS BEEN CHANGED."});
    console.printLine();
    console.acknowledge(kPressReturn);
    // This branch relies on chainTo not coming back: if it did, control would run on into the
    // questions and replace the data set the user chose to keep.
    rt::chainTo(console.env(), "START");
  }
  DataSetPlan plan;
  plan.securityNumber = askNewSecurityNumber(console);
  plan.members = askMembers(console);
  plan.jobs = askJobs(console);
  // Up to here the answers are only in memory, so a run that ends during the questions leaves the
  // folder's old data set as it was.
  writeDataSet(plan);

  showHeading(console, "THE NEW DATA SET IS READY:");
  console.printLine({summaryOf(plan)});
  console.printLine();
  console.printLine({"CHOOSE 4 AND 3 AT THE MAIN MENU TO ADD JOBS AND MEMBERS, 5 TO ARRANGE"});
  console.printLine({"THE WEEKLY CALENDAR."});
  console.printLine();
  console.acknowledge(kPressReturn);
  rt::chainTo(console.env(), "START");
}

int writeSample(rt::Console& console) {
  // There is nobody to ask on this path, so an existing data set means status 1 before anything is
  // written.
  if (anyOfDataSetPresent()) {
    console.printLine({"THERE IS A DATA SET IN THIS FOLDER ALREADY; THE SAMPLE GOES ONLY WHERE"});
    console.printLine({"THERE IS NONE. NOTHING HAS BEEN CHANGED."});
    return 1;
  }
  const DataSetPlan plan = samplePlan();
  writeDataSet(plan);
  console.printLine({"A SAMPLE DATA SET IS READY IN THIS FOLDER:"});
  console.printLine({summaryOf(plan)});
  // The number printed is the constant and not plan.securityNumber, so samplePlan has to use the
  // same constant for this line to be true.
  console.printLine(
      {"ITS SECURITY NUMBER IS ", rt::canonicalNumberText(kSampleSecurityNumber), "."});
  return 0;
}

}  // namespace siblings
