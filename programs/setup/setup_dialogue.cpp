/*
 * Runs the setup of the data set in the current folder, as a menu dialogue and as three entry
 * points that run without the menu and give an exit status. Answers are gathered in memory first;
 * the files are touched only after the last question, under a claim that keeps other programs out.
 * A replacement goes through the same stages both ways: the security number where one guards the
 * set, the wait for programs at work, a copy of the old set, then the new files. Refusals come
 * back as false, a problem text or status 1, while unexpected errors pass through as exceptions.
 * The dialogue ends by chaining to START.
 */
#include "programs/setup/setup_dialogue.h"

#include "datafiles/data_files.h"
#include "datafiles/data_set_builder.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/security_question.h"
#include "programs/setup/data_set_copies.h"
#include "runtime/changes/file_replacement.h"
#include "runtime/changes/file_set.h"
#include "runtime/files/folders.h"
#include "runtime/program/claim_of_the_run.h"
#include "runtime/program/program.h"
#include "runtime/terminal/number_form.h"

namespace setup {

namespace {

constexpr const char* kNewDataSetHeading =
    "START UP THE ENTIRE SYSTEM: NEW NAMES, JOBS, WEEKLY CALENDAR";

// True where no program holds a file of the set (a record PLANNER holds
// across its questions): all of them could be locked at once, and are let go.
bool noFileOfTheSetHeld() {
  try {
    // The unnamed object lives only to the end of this statement, so the locks are already gone at
    // the return. The answer tells of that moment and reserves nothing for the caller.
    rt::LockedFileSet(df::keptFileNames(), rt::LockKind::Exclusive);
    return true;
  } catch (const rt::RuntimeError& e) {
    // Only "file in use" means that a program holds a record; a different error says nothing about
    // that and goes on to the caller.
    if (e.code() != rt::kFileInUse) throw;
    return false;
  }
}

// A put-back waits only for the programs in the middle of reading or changing
// the set, says so, and can be given up: Ctrl-C, or after `giveUpAfter`.
rt::ClaimWaiting waitingForTheClaim(rt::Console& console, std::optional<double> giveUpAfter) {
  // The object keeps a reference to `console`, so it must not outlive it. `setInPlace` is read
  // once, here, while `filesFree` is handed over as a function that can be asked again during the
  // wait.
  rt::ClaimWaiting waiting;
  waiting.giveUpAtInterrupt = true;
  waiting.filesFree = noFileOfTheSetHeld;
  waiting.setInPlace = df::anyOfDataSetPresent();
  waiting.giveUpAfterSeconds = giveUpAfter;
  waiting.tell = [&console, giveUpAfter](const std::string& what) {
    std::string line = "PLEASE WAIT - " + what + " CTRL-C GIVES UP";
    // The limit is named only where there is one: with 30 the line ends "CTRL-C GIVES UP, AS DO 30
    // SECONDS.", without one it ends at "GIVES UP.".
    if (giveUpAfter)
      line += ", AS DO " + rt::canonicalNumberText(static_cast<float>(*giveUpAfter)) + " SECONDS";
    dialogue::printWrapped(console, line + ".");
    // Output may be buffered, and the wait that follows can be long: the line has to be on the
    // screen before it starts.
    console.flush();
  };
  return waiting;
}

// The current security number guards every choice that replaces it: checked
// as PLANNER checks it. Where the data set has no valid security setting there
// is nothing to guard, and the screen says so.
bool knowsTheSecurityNumber(rt::Console& console) {
  // A missing setting and a damaged one are kept apart: the first leaves the switch and lets the
  // user go on, the second refuses. Treating damage as "no setting" would drop the guard from a
  // set that has one.
  switch (dialogue::askSecurityNumber(console, "WHAT IS THE CURRENT SECURITY NUMBER")) {
    case dialogue::SecurityAnswer::Right:
      return true;
    case dialogue::SecurityAnswer::Wrong:
      console.printLine({"NO GOOD - THAT IS NOT THE SECURITY NUMBER OF THIS DATA SET."});
      return false;
    case dialogue::SecurityAnswer::SettingRefused:
      // A setting that looked whole guards the set: only mending PLANNER.CFG
      // by hand, by whoever may, opens it.
      console.printLine();
      console.printLine({"NO GOOD - THE SECURITY SETTING IN PLANNER.CFG IS DAMAGED, SO NO NUMBER"});
      console.printLine({"CAN BE CHECKED AGAINST IT."});
      return false;
    case dialogue::SecurityAnswer::NoSetting:
      break;
  }
  console.printLine({"THE DATA SET HERE HAS NO VALID SECURITY SETTING IN PLANNER.CFG, SO NO"});
  console.printLine({"NUMBER GUARDS IT: GOING ON WITHOUT ONE."});
  return true;
}

// Before the first question: where the files cannot be made, nothing typed is
// lost (error 75 naming the first one).
void checkTheFilesCanBeMade() {
  // The check throws at the first file that cannot be replaced, so coming back from this loop
  // means that all of them passed.
  for (const std::string& name : df::keptFileNames()) rt::checkReplaceable(name);
}

// True at once where there is nothing to replace. Otherwise both the security number and the Y/N
// answer must allow it, and on false the caller tells the user that nothing has changed.
bool mayReplaceExistingDataSet(rt::Console& console) {
  if (!df::anyOfDataSetPresent()) return true;
  console.printLine();
  if (!knowsTheSecurityNumber(console)) return false;
  console.printLine();
  console.printLine({"THERE IS A DATA SET IN THIS FOLDER ALREADY. A NEW ONE REPLACES ALL ITS"});
  console.printLine({"MEMBERS, JOBS, THE WEEKLY CALENDAR AND THE SECURITY NUMBER; A COPY OF"});
  console.printLine({"IT IS KEPT FIRST."});
  console.printLine();
  return dialogue::askYesNo(console, "DO YOU WISH TO REPLACE IT (Y/N)");
}

// Ends a choice that was refused or given up. Call it only where no file of the set has been
// written. The pause matters because the menu is drawn next, and the reason printed above would be
// gone before it is read.
void nothingChanged(rt::Console& console) {
  console.printLine();
  console.printLine({"NOTHING HAS BEEN CHANGED."});
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

// Repeats both questions until the numbers agree, since a slip in unseen typing would otherwise
// lock the user out of the new set. The plain == is enough: the same number typed twice converts
// to the same float.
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

// A member's number is the place in the list plus one: with two names held, the next question is
// for member 3. RETURN at the first question gives an empty list, which is a valid plan.
std::vector<std::string> askMembers(rt::Console& console) {
  dialogue::showHeading(console, "THE MEMBERS");
  console.printLine();
  console.printLine({"KEY IN THE NAMES ONE AT A TIME; RETURN ALONE WHEN YOU ARE DONE."});
  console.printLine();
  std::vector<std::string> names;
  while (static_cast<float>(names.size()) < df::kRosterLimit) {
    std::string name =
        dialogue::askFieldText(console,
                               "WHAT IS THE NAME OF MEMBER " +
                                   rt::canonicalNumberText(static_cast<float>(names.size() + 1)),
                               df::kNameWidth);
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

// A job's number is its place in the list plus two, because job 1 is taken. It counts towards the
// limit as well, hence size() + 1 in the test: if the limit were 10, the ninth entry would be job
// 10 and the loop would end there.
std::vector<df::JobPlan> askJobs(rt::Console& console) {
  dialogue::showHeading(console, "THE JOBS");
  console.printLine();
  console.printLine({"JOB 1 STANDS FOR \"NO JOB\" IN THE BLANK SLOTS OF THE CALENDAR, SO YOUR"});
  console.printLine({"JOBS START AT NUMBER 2. RETURN ALONE WHEN YOU ARE DONE."});
  console.printLine();
  std::vector<df::JobPlan> jobs;
  while (static_cast<float>(jobs.size() + 1) < df::kRosterLimit) {
    const std::string number = rt::canonicalNumberText(static_cast<float>(jobs.size() + 2));
    std::string description = dialogue::askFieldText(
        console, "WHAT IS THE DESCRIPTION OF JOB " + number, df::kDescriptionWidth);
    // Tested before the value is asked, so RETURN alone ends the list without leaving a job that
    // has no value.
    if (description.empty()) break;
    const float value = dialogue::askNumberInRange(console, "WHAT IS THE VALUE OF JOB " + number, 0,
                                                   df::kHighestJobValue);
    jobs.push_back({std::move(description), value});
  }
  return jobs;
}

// The last job number is the count plus one, so 1 means that no job was keyed in. Three members
// and four jobs give "MEMBERS 1 TO 3, JOBS 2 TO 5, AN EMPTY WEEKLY CALENDAR."
std::string summaryOf(const df::DataSetPlan& plan) {
  const float members = static_cast<float>(plan.members.size());
  const float lastJob = static_cast<float>(plan.jobs.size() + 1);
  std::string text =
      members == 0 ? "NO MEMBERS YET" : "MEMBERS 1 TO " + rt::canonicalNumberText(members);
  text += lastJob == 1 ? ", NO JOBS YET" : ", JOBS 2 TO " + rt::canonicalNumberText(lastJob);
  return text + ", AN EMPTY WEEKLY CALENDAR.";
}

// Prints nothing where no old history was set aside, so callers can hand over the result of
// writeDataSet untested.
void tellHistoryKeptAside(rt::Console& console, const std::optional<std::string>& keptAs) {
  if (!keptAs) return;
  console.printLine({"THE HISTORY OF JOBS DONE STARTS AFRESH; THE OLD ONE IS KEPT AS"});
  console.printLine({*keptAs, "."});
}

// The dialogue that makes a new data set; false where the user keeps the old one.
bool makeNewDataSet(rt::Console& console) {
  dialogue::showHeading(console, kNewDataSetHeading);
  checkTheFilesCanBeMade();
  if (!mayReplaceExistingDataSet(console)) {
    nothingChanged(console);
    return false;
  }
  // The plan exists only in memory until the claim below is held, so breaking off during the
  // questions leaves the old set as it was.
  df::DataSetPlan plan;
  plan.securityNumber = askNewSecurityNumber(console);
  plan.members = askMembers(console);
  plan.jobs = askJobs(console);
  std::string kept;
  std::optional<std::string> historyKeptAs;
  {
    // Optional so that the claim can be taken inside the try and still be held after it, across
    // both the copy and the writing. It is let go at the end of this block, before the closing
    // screen waits for RETURN.
    std::optional<rt::ExclusiveClaim> alone;  // no program works with the old set meanwhile
    try {
      // No time limit here: with a user at the keyboard, Ctrl-C is the way out of the wait.
      alone.emplace(waitingForTheClaim(console, std::nullopt));
    } catch (const rt::ClaimFileUnusable& e) {
      dialogue::printWrapped(
          console, "NO GOOD - THE DATA SET CANNOT BE CLAIMED: " + rt::claimFileProblem(e) + ".");
      nothingChanged(console);
      return false;
    } catch (const rt::ClaimWaitGivenUp&) {
      console.printLine({"NO GOOD - THE WAIT FOR THE PROGRAMS AT WORK WAS GIVEN UP."});
      nothingChanged(console);
      return false;
    }
    // Looked up again, because the questions took time and the folder may have changed since the
    // first look. The copy must come before the writing: if keepCopy throws, writeDataSet is not
    // reached and the old set stays.
    if (df::anyOfDataSetPresent()) kept = keepCopy(console);
    historyKeptAs = df::writeDataSet(plan);
  }

  dialogue::showHeading(console, "THE NEW DATA SET IS READY:");
  console.printLine({summaryOf(plan)});
  tellHistoryKeptAside(console, historyKeptAs);
  console.printLine();
  console.printLine({"CHOOSE 4 AND 3 AT THE MAIN MENU TO ADD JOBS AND MEMBERS, 5 TO ARRANGE"});
  console.printLine({"THE WEEKLY CALENDAR."});
  // Empty where no old set was found under the claim, as at a first start.
  if (!kept.empty()) {
    console.printLine();
    dialogue::printWrapped(console, "THE OLD DATA SET IS KEPT IN THE FOLDER " + kept + ".");
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
  return true;
}

std::string countOfCopies(size_t count) {
  return rt::canonicalNumberText(static_cast<float>(count)) + (count == 1 ? " COPY" : " COPIES");
}

// Where more copies than the one just made are whole, the newest of them may
// be kept and the rest removed.
void offerToRemoveOlderCopies(rt::Console& console, const std::string& justMade) {
  size_t whole = 0;
  // The copy just made counts as whole without being judged again; the others are judged one by
  // one. With fewer than two whole copies there is nothing to choose, and no question is asked.
  for (const std::string& name : copiesInDataFolder())
    if (name == justMade || isWholeCopy(name)) ++whole;
  if (whole < 2) return;
  console.printLine();
  console.printLine({"THIS FOLDER HOLDS ", countOfCopies(whole), " MADE BY SETUP."});
  const float keep =
      dialogue::askWholeNumber(console, "HOW MANY OF THE NEWEST DO YOU WISH TO KEEP (0 KEEPS ALL)",
                               0, static_cast<float>(whole));
  // Zero stands for "keep all" and must stop here, not reach removeOlderCopies as a count. With 5
  // whole copies, 0 and 5 remove nothing, while 2 goes on to the removal.
  if (keep == 0 || static_cast<size_t>(keep) == whole) return;
  const OlderCopies older = removeOlderCopies(static_cast<size_t>(keep), justMade);
  const size_t removed = older.removed.size();
  if (removed == 1) console.printLine({"THE OLDEST COPY IS REMOVED."});
  if (removed > 1) console.printLine({"THE OLDEST ", countOfCopies(removed), " ARE REMOVED."});
  // Copies dated in the future and copies that could not be judged stay, so more may remain than
  // the number asked for; naming them explains the difference.
  for (const std::string& name : older.later)
    dialogue::printWrapped(console, "THE COPY " + name + " IS DATED LATER THAN NOW: IT IS KEPT.");
  for (const std::string& name : older.unjudged)
    dialogue::printWrapped(console, "THE COPY " + name + " COULD NOT BE JUDGED; IT IS KEPT.");
}

// The new copy is finished before older ones are offered for removal. If keepCopy throws, the
// offer is not reached and no older copy is lost.
void keepCopyOfDataSet(rt::Console& console) {
  dialogue::showHeading(console, "KEEP A COPY OF THE DATA SET");
  console.printLine();
  const std::string kept = keepCopy(console);
  dialogue::printWrapped(console, "A COPY OF THE DATA SET IS KEPT IN THE FOLDER " + kept + " OF " +
                                      rt::absoluteFolder(".") + ".");
  console.printLine({"CHOICE 3 OF SETUP PUTS IT BACK."});
  offerToRemoveOlderCopies(console, kept);
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

// Jobs are told from 1 here, where summaryOf starts at 2. Three members, five jobs and a history
// give "MEMBERS 1 TO 3 AND JOBS 1 TO 5, WITH THEIR HISTORY."
std::string contentsLine(const CopyContents& contents) {
  std::string text = contents.memberCount == 0
                         ? "NO MEMBERS"
                         : "MEMBERS 1 TO " + rt::canonicalNumberText(contents.memberCount);
  text += " AND JOBS 1 TO " + rt::canonicalNumberText(contents.jobCount);
  return text + (contents.hasHistory ? ", WITH THEIR HISTORY." : ".");
}

// The copy is judged twice: by judgeCopy, to show what it holds before the question, and again
// inside putBackCopy under its locks, since the folder may change while the user thinks. That is
// why a problem is looked for after both calls.
void putBackACopy(rt::Console& console) {
  dialogue::showHeading(console, "PUT BACK A COPY");
  console.printLine();
  if (!knowsTheSecurityNumber(console)) {
    nothingChanged(console);
    return;
  }
  const std::vector<std::string> copies = copiesInDataFolder();
  console.printLine();
  if (copies.empty()) {
    console.printLine({"THERE IS NO COPY IN THIS FOLDER YET: CHOICE 2 KEEPS ONE."});
    console.printLine();
    console.acknowledge(dialogue::kPressReturn);
    return;
  }
  console.printLine({"THE COPIES IN THIS FOLDER, NEWEST FIRST:"});
  for (size_t i = 0; i < copies.size(); ++i)
    console.printLine(
        {dialogue::rightAligned(rt::canonicalNumberText(static_cast<float>(i + 1)), 6), " - ",
         momentOfCopy(copies[i]), "   ", copies[i]});
  console.printLine();
  const float choice =
      dialogue::askWholeNumber(console, "WHICH COPY DO YOU WISH TO PUT BACK (0 TO QUIT)", 0,
                               static_cast<float>(copies.size()));
  if (choice == 0) return;
  // The list on the screen starts at 1, so choice 1 is copies[0]. Zero has returned above, which
  // keeps the subtraction from wrapping round. `folder` refers into `copies`, which must stay
  // unchanged until the end.
  const std::string& folder = copies[static_cast<size_t>(choice) - 1];
  const CopyContents contents = judgeCopy(folder);
  console.printLine();
  if (!contents.problem.empty()) {
    dialogue::printWrapped(console,
                           "NO GOOD - THIS COPY CANNOT BE PUT BACK: " + contents.problem + ".");
    nothingChanged(console);
    return;
  }
  console.printLine({"THE COPY OF ", momentOfCopy(folder), " HOLDS"});
  console.printLine({contentsLine(contents)});
  console.printLine({"IT REPLACES ALL THE MEMBERS, JOBS, THE WEEKLY CALENDAR AND THE SECURITY"});
  console.printLine({"NUMBER OF THIS FOLDER; A COPY OF THE DATA SET NOW IN PLACE IS KEPT FIRST."});
  console.printLine();
  if (!dialogue::askYesNo(console, "DO YOU WISH TO PUT IT BACK (Y/N)")) {
    nothingChanged(console);
    return;
  }
  const PutBack done = putBackCopy(console, folder, waitingForTheClaim(console, std::nullopt));
  console.printLine();
  if (!done.problem.empty()) {
    console.printLine({"NO GOOD - THIS COPY CANNOT BE PUT BACK: ", done.problem, "."});
    nothingChanged(console);
    return;
  }
  console.printLine({"THE COPY OF ", momentOfCopy(folder), " IS BACK IN PLACE."});
  dialogue::printWrapped(console,
                         "THE DATA SET IT REPLACED IS KEPT IN THE FOLDER " + done.kept + ".");
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

}  // namespace

// Declared [[noreturn]], so every way out has to end in chainTo. At a first start the result of
// makeNewDataSet is not needed: START follows either way.
void runSetup(rt::Console& console) {
  // Without a data set there is nothing to copy or put back over.
  if (!df::anyOfDataSetPresent()) {
    makeNewDataSet(console);
    rt::chainTo(console.env(), "START");
  }
  for (;;) {
    dialogue::showHeading(console, "SETUP: THE DATA SET OF THIS FOLDER");
    const float choice = dialogue::askCheckedMenuChoice(
        console, "WHAT DO YOU WISH TO DO?",
        {"   1 - MAKE A NEW DATA SET", "   2 - KEEP A COPY OF THE DATA SET",
         "   3 - PUT BACK A COPY", "   4 - RETURN TO THE MAIN MENU"});
    // A new set leaves the menu for START; a refusal gives false, matches none of the tests below
    // and shows the menu again. Choices 2 and 3 come back to the menu too.
    if (choice == 1 && makeNewDataSet(console)) break;
    if (choice == 2) keepCopyOfDataSet(console);
    if (choice == 3) putBackACopy(console);
    if (choice == 4) break;
  }
  rt::chainTo(console.env(), "START");
}

int writeSample(rt::Console& console) {
  if (df::anyOfDataSetPresent()) {
    console.printErrorLine(
        {"NO GOOD - THERE IS A DATA SET IN THIS FOLDER ALREADY; THE SAMPLE GOES ONLY"});
    console.printErrorLine({"WHERE THERE IS NONE. NOTHING HAS BEEN CHANGED."});
    return 1;
  }
  const df::DataSetPlan plan = df::samplePlan();
  std::optional<std::string> historyKeptAs;
  {
    // Held only for the writing: the block ends before the messages are printed.
    rt::ExclusiveClaim alone;  // and the claim file made for the programs to come
    historyKeptAs = df::writeDataSet(plan);
  }
  console.printLine({"A SAMPLE DATA SET IS READY IN THIS FOLDER:"});
  console.printLine({summaryOf(plan)});
  tellHistoryKeptAside(console, historyKeptAs);
  console.printLine(
      {"ITS SECURITY NUMBER IS ", rt::canonicalNumberText(df::kSampleSecurityNumber), "."});
  return 0;
}

// Without `keep` no older copy is touched. With it, the new copy is made first, so a failure there
// removes nothing.
int keepCopyWithoutDialogue(rt::Console& console, std::optional<size_t> keep) {
  if (!df::anyOfDataSetPresent()) {
    console.printErrorLine({"NO GOOD - THERE IS NO DATA SET IN THIS FOLDER TO KEEP A COPY OF."});
    return 1;
  }
  const std::string kept = keepCopy(console);
  dialogue::printWrapped(console,
                         "A COPY OF THE DATA SET IS KEPT IN " + rt::absoluteFolder(kept) + ".");
  if (!keep) return 0;
  const OlderCopies older = removeOlderCopies(*keep, kept);
  for (const std::string& name : older.removed)
    dialogue::printWrapped(console, "THE OLDER COPY " + rt::absoluteFolder(name) + " IS REMOVED.");
  for (const std::string& name : older.later)
    dialogue::printWrapped(console, "THE COPY " + rt::absoluteFolder(name) +
                                        " IS DATED LATER THAN NOW: IT IS KEPT, AND NOT"
                                        " COUNTED AMONG THE NEWEST.");
  for (const std::string& name : older.unjudged)
    dialogue::printWrappedError(
        console, "NO GOOD - THE COPY " + name + " COULD NOT BE JUDGED WHOLE OR NOT; IT IS KEPT.");
  // A copy that could not be judged gives status 1 even though the new copy was made, so a script
  // learns that the clearing up is incomplete. Copies dated later than now do not change the
  // status.
  return older.unjudged.empty() ? 0 : 1;
}

int putBackWithoutDialogue(rt::Console& console, const std::string& folder,
                           std::optional<double> giveUpAfter) {
  // Where no data set is in place the number is not asked, so a copy can be put into an empty
  // folder.
  if (df::anyOfDataSetPresent() && !knowsTheSecurityNumber(console)) {
    console.printErrorLine({"NOTHING HAS BEEN CHANGED."});
    return 1;
  }
  // No judging beforehand and no Y/N question, unlike the dialogue: putBackCopy judges the copy
  // itself, and its `problem` also covers a wait that was given up.
  const PutBack done = putBackCopy(console, folder, waitingForTheClaim(console, giveUpAfter));
  if (!done.problem.empty()) {
    dialogue::printWrappedError(console, "NO GOOD - THE COPY IN " + folder +
                                             " CANNOT BE PUT BACK: " + done.problem +
                                             ". NOTHING HAS BEEN CHANGED.");
    return 1;
  }
  const std::string& kept = done.kept;
  // Nothing was replaced, so there is no second folder to name.
  if (kept.empty()) {
    dialogue::printWrapped(console, "THE COPY IN " + folder + " IS IN PLACE.");
  } else {
    dialogue::printWrapped(console, "THE COPY IN " + folder +
                                        " IS BACK IN PLACE; THE DATA SET IT REPLACED IS KEPT IN " +
                                        rt::absoluteFolder(kept) + ".");
  }
  return 0;
}

}  // namespace setup
