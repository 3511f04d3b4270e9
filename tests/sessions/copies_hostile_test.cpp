// Copies in a folder any member can write: FIFOs, devices and huge files in
// the data folder or in a copy never hold SETUP nor make it read without
// bound; a copy is as closed to others as the data set; and the choices that
// replace the data set ask for its security number first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const std::vector<std::string> kKeptFiles{"DATA4",    "DATA3",       "JOBS2",      "COUNTER5",
                                          "RECORDS1", "PLANNER.CFG", "HISTORY.CSV"};

class HostileFolder : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    writeText(dir_ / "HISTORY.CSV", "DAY,PERSON\r\n2,1\r\n");
  }
  std::map<std::string, Bytes> files() {
    std::map<std::string, Bytes> files;
    for (const std::string& name : kKeptFiles)
      if (fs::is_regular_file(dir_ / name)) files[name] = readBytes(dir_ / name);
    return files;
  }
  // Hidden names left in the data folder (a .PART folder, a new file).
  std::vector<std::string> hiddenNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with(".")) names.push_back(entry.path());
    return names;
  }
  std::string newCopy() {
    SessionResult r = runCommand("./SETUP --backup");
    EXPECT_EQ(r.status, 0) << r.errors;
    return copiesIn(dir_.path()).at(0).filename().string();
  }
};

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST_F(HostileFolder, AFifoOrADeviceInTheDataSetsPlaceIsRefusedAtOnceAndLeavesNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"HISTORY.CSV", "mkfifo HISTORY.CSV"},
      {"DATA3", "mkfifo DATA3"},
      {"DATA4", "ln -s /dev/zero DATA4"},
  };
  for (const auto& [name, harm] : cases) {
    SCOPED_TRACE(harm);
    const fs::path saved = dir_ / "saved";
    fs::rename(dir_ / name, saved);
    ASSERT_EQ(runCommand(harm).status, 0);
    SessionResult r = runCommand("timeout 10 ./SETUP --backup");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.errors.find(name), std::string::npos) << r.errors;
    EXPECT_TRUE(copiesIn(dir_.path()).empty());
    EXPECT_TRUE(hiddenNames().empty());
    fs::remove(dir_ / name);
    fs::rename(saved, dir_ / name);
  }
}

TEST_F(HostileFolder, ACopyHoldingAFifoADeviceOrAnOversizedFileIsNeverPutBack) {
  const std::string good = newCopy();
  const auto before = files();
  struct Case {
    const char* harm;  // run inside the copy
    std::string shown;
  };
  const Case cases[] = {
      {"rm HISTORY.CSV && mkfifo HISTORY.CSV", "HISTORY.CSV"},
      {"rm DATA3 && mkfifo DATA3", "DATA3"},
      {"rm JOBS2 && ln -s /dev/zero JOBS2", "JOBS2"},
      // A DATA3 beyond what PLANNER reads, though its numbers would load.
      {"(cat DATA3; head -c 70000 /dev/zero | tr '\\0' ' ') > D && mv D DATA3",
       "DATA3 IN IT IS DAMAGED"},
      {"head -c 5000000 /dev/zero >> RECORDS1", "RECORDS1 IN IT IS DAMAGED"},
      // One record past the most a calendar holds (32766 slots).
      {"truncate -s 327670 DATA4", "DATA4 IN IT IS DAMAGED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.harm);
    fs::remove_all(dir_ / "BAD");
    fs::copy(dir_ / good, dir_ / "BAD");
    ASSERT_EQ(runCommand(std::string("cd BAD && ") + c.harm).status, 0);
    SessionResult r = runCommand("echo 4711 | timeout 10 ./SETUP --restore BAD");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE((r.screen + r.errors).find(c.shown), std::string::npos) << r.screen << r.errors;
    EXPECT_EQ(files(), before);
    EXPECT_EQ(copiesIn(dir_.path()).size(), 1u);
    EXPECT_TRUE(hiddenNames().empty());
  }
}

TEST_F(HostileFolder, ACopyKeepsEachFilesModeAndGroupAndItsFolderTakesTheDataFolders) {
  // Root gives the files a group of another; anyone else, a group of their own.
  const bool root = ::geteuid() == 0;
  const gid_t group = root ? 65534 : ::getegid();
  ASSERT_EQ(::chown(dir_.path().c_str(), static_cast<uid_t>(-1), group), 0);
  fs::permissions(dir_.path(), fs::perms(02770));
  std::map<std::string, mode_t> modes;
  mode_t mode = 0600;
  for (const std::string& name : kKeptFiles) {
    ASSERT_EQ(::chown((dir_ / name).c_str(), static_cast<uid_t>(-1), group), 0);
    modes[name] = mode;
    ASSERT_EQ(::chmod((dir_ / name).c_str(), mode), 0);
    mode = mode == 0600 ? 0660 : 0640;
  }
  const std::string copy = newCopy();
  EXPECT_EQ(modeOf(dir_ / copy), 02770u);
  for (const std::string& name : kKeptFiles) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / copy / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, modes[name]);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  // Another user reads nothing of it.
  SessionResult r =
      runCommand("setpriv --reuid=4242 --regid=4242 --clear-groups cat " + copy + "/PLANNER.CFG");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.screen, "");

  // So does the copy kept before a put-back.
  r = runCommand("echo 4711 | ./SETUP --restore " + copy);
  ASSERT_EQ(r.status, 0) << r.errors;
  const fs::path kept = copiesIn(dir_.path()).at(0);
  EXPECT_EQ(modeOf(kept), 02770u);
  EXPECT_EQ(modeOf(kept / "DATA4"), modes["DATA4"]);
  EXPECT_EQ(modeOf(kept / "PLANNER.CFG"), modes["PLANNER.CFG"]);
  // And each file put back takes the access of the one it replaced.
  for (const std::string& name : kKeptFiles) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, modes[name]);
    EXPECT_EQ(st.st_gid, group);
  }
}

// Where the folder gives new files no group of its own, the copy still keeps
// each file's group.
TEST_F(HostileFolder, ACopyKeepsEachFilesGroupInAFolderWithoutTheSetGroupBit) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a group this user may give away";
  for (const std::string& name : kKeptFiles)
    ASSERT_EQ(::chown((dir_ / name).c_str(), static_cast<uid_t>(-1), 65534), 0);
  const std::string copy = newCopy();
  for (const std::string& name : kKeptFiles) {
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / copy / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_gid, 65534u) << name;
  }
}

// The number guards making a new data set and both ways of putting one back.
TEST_F(HostileFolder, OnlyTheCurrentSecurityNumberReplacesTheDataSet) {
  const std::string copy = newCopy();
  writeText(dir_ / "DATA3", readText(dir_ / copy / "DATA3"));
  ASSERT_EQ(run("CREW", "2\nMALLORY\n\n3\n").status, 0);
  const auto before = files();
  const char* wrongReplies[] = {"1\n1234\n\n4\n", "3\n1234\n\n4\n"};
  for (const char* script : wrongReplies) {
    SCOPED_TRACE(script);
    SessionResult r = run("SETUP", script);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.screen.find("WHAT IS THE CURRENT SECURITY NUMBER? "
                            "NO GOOD - THAT IS NOT THE SECURITY NUMBER OF THIS DATA SET.\n"
                            "\nNOTHING HAS BEEN CHANGED."),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(r.screen.find("WHAT IS THE NEW SECURITY NUMBER"), std::string::npos);
  }
  SessionResult r = runCommand("echo 4712 | ./SETUP --restore " + copy);
  EXPECT_EQ(r.status, 1);
  // The refusal goes to standard error, whole; the screen keeps the question.
  EXPECT_EQ(r.screen, "WHAT IS THE CURRENT SECURITY NUMBER? \n");
  EXPECT_EQ(r.errors,
            "NO GOOD - THAT IS NOT THE SECURITY NUMBER OF THIS DATA SET.\n"
            "NOTHING HAS BEEN CHANGED.\n");
  EXPECT_EQ(files(), before);
  EXPECT_EQ(copiesIn(dir_.path()).size(), 1u);

  // Without a valid setting there is nothing to guard, and the screen says so.
  writeText(dir_ / "PLANNER.CFG", "# no setting\n");
  r = runCommand("./SETUP --restore " + copy + " < /dev/null");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen.rfind("THE DATA SET HERE HAS NO VALID SECURITY SETTING IN PLANNER.CFG, SO NO\n"
                           "NUMBER GUARDS IT: GOING ON WITHOUT ONE.\n",
                           0),
            0u)
      << r.screen;
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), readBytes(dir_ / copy / "RECORDS1"));
}

// Before its first question, in words: what is wrong and what to do; then
// back to the main menu.
TEST_F(HostileFolder, SetupFindsItCannotWriteTheFolderBeforeItsFirstQuestion) {
  // The other user must reach the folder to chain to START by its full path:
  // under /tmp, whatever TMPDIR says (a test run's own may be shut to them).
  std::string pattern = "/tmp/jobshare-shut-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path other = pattern;
  struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ec;
      fs::permissions(path, fs::perms(0755), ec);
      fs::remove_all(path, ec);
    }
  } removed{other};
  // The real main menu: the folder's START is a stand-in only root may run.
  for (const char* program : {"SETUP", "START"}) fs::copy_file(binDir() / program, other / program);
  fs::permissions(other, fs::perms(0555));
  // Root writes anywhere: the folder is another user's to be refused.
  const std::string as =
      ::geteuid() == 0 ? "setpriv --reuid=4242 --regid=4242 --clear-groups " : "";
  SessionResult r = runSession("/bin/sh", other, "printf '\\n7\\n' | " + as + "./SETUP\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  const size_t words = r.screen.find(
      "NO GOOD - A DATA SET CANNOT BE MADE HERE: YOU MAY NOT WRITE IN THIS FOLDER\n"
      "(DATA4 CANNOT BE MADE OR REPLACED). ASK THE FOLDER'S OWNER TO LET YOU WRITE IN\n"
      "IT, OR START THE SYSTEM IN A FOLDER OF YOUR OWN. NOTHING HAS BEEN CHANGED.\n"
      "\n"
      "PRESS RETURN.");
  ASSERT_NE(words, std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.substr(0, words).find("?"), std::string::npos) << r.screen;  // no question
  EXPECT_NE(r.screen.find("THE JOB SHARING SYSTEM - MAIN MENU", words), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 2);
}

// A file-size limit is a full disk: reported, with nothing of the copy left.
// A data file longer than any the programs write is no data set to keep.
TEST_F(HostileFolder, ABackupOfAFileBeyondItsBoundLeavesNoPartOfItself) {
  fs::resize_file(dir_ / "DATA4", 327670);  // one record past the most a calendar holds
  SessionResult r = runCommand("./SETUP --backup");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("NO GOOD - THE COPY COULD NOT BE WRITTEN."), std::string::npos)
      << r.screen;
  EXPECT_NE(r.errors.find("DATA4"), std::string::npos) << r.errors;
  EXPECT_TRUE(copiesIn(dir_.path()).empty());
  EXPECT_TRUE(hiddenNames().empty());
}

TEST_F(HostileFolder, ABackupUnderAFileSizeLimitLeavesNoPartOfItself) {
  SessionResult r = runCommand("prlimit --fsize=4000 ./SETUP --backup");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("NO GOOD - THE COPY COULD NOT BE WRITTEN."), std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("DATA4"), std::string::npos) << r.errors;
  EXPECT_TRUE(copiesIn(dir_.path()).empty());
  EXPECT_TRUE(hiddenNames().empty());
}

// A folder that cannot be read (an I/O error) is a report, never a crash.
TEST_F(HostileFolder, AFolderThatCannotBeReadIsReported) {
  const std::string copy = newCopy();
  // Every getdents64 fails with EIO (a seccomp filter: no tracer, which the
  // leak checker of a sanitized build cannot run under).
  const std::string inject = "'" FAILING_SYSCALL_RUNNER "' getdents64 EIO ";
  SessionResult r = runCommand("printf '3\\n4711\\n' | " + inject + "./SETUP");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.errors.find("(ERROR 57)"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("terminate"), std::string::npos) << r.errors;
  r = runCommand("echo 4711 | " + inject + "./SETUP --restore " + copy);
  EXPECT_NE(r.status, 134) << r.errors;
  EXPECT_EQ(r.errors.find("terminate"), std::string::npos) << r.errors;
}

TEST_F(HostileFolder, TheCopiesAreListedNewestFirst) {
  const std::string made = newCopy();
  fs::copy(dir_ / made, dir_ / "BACKUP-2020-01-01-000000");
  fs::copy(dir_ / made, dir_ / "BACKUP-2030-01-01-000000");
  SessionResult r = run("SETUP", "3\n4711\n0\n4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("THE COPIES IN THIS FOLDER, NEWEST FIRST:\n"
                          "     1 - 2030-01-01 00:00:00   BACKUP-2030-01-01-000000\n"
                          "     2 - " +
                          made.substr(7, 10) + " " + made.substr(18, 2) + ":" + made.substr(20, 2) +
                          ":" + made.substr(22, 2) + "   " + made +
                          "\n"
                          "     3 - 2020-01-01 00:00:00   BACKUP-2020-01-01-000000\n"),
            std::string::npos)
      << r.screen;
}

}  // namespace
