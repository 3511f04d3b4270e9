/*
 * Runs a program as a child process fed through a pipe, its output gathered in a numbered file
 * that the test rereads while the child works. Whichever of wait() and running() first finds the
 * child ended reaps it, keeps its status in lastStatus_ and sets pid_ to -1, which later calls go
 * by.
 */
#include "support/station_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace testing_support {

Station::Station(const fs::path& dir, const std::vector<std::string>& args,
                 const std::string& input, std::optional<uid_t> asUser)
    : out_(dir / (".out." + std::to_string(++count_))) {
  int in[2];
  // Close-on-exec keeps the write end out of programs started later; one of them holding it would
  // keep this child from seeing the end of its input.
  if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    // Opened before the change of folder, as the path may be relative, and before the change of
    // user, who may lack the right to create it.
    const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(out, 1);
    dup2(out, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The uid goes last: without root's rights the process could no longer drop its groups.
    if (asUser && (setresgid(*asUser, *asUser, *asUser) != 0 || setgroups(0, nullptr) != 0 ||
                   setresuid(*asUser, *asUser, *asUser) != 0))
      _exit(125);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(in[0]);
  in_ = in[1];
  ::signal(SIGPIPE, SIG_IGN);
  give(input);
}

Station::~Station() {
  closeInput();
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Reaped before the file is removed, so that the child cannot create it afterwards.
    wait();
  }
  fs::remove(out_);
}

void Station::give(const std::string& input) {
  if (!input.empty() && in_ >= 0) [[maybe_unused]]
    ssize_t n = ::write(in_, input.data(), input.size());
}

void Station::closeInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

std::string Station::screen() const {
  return fs::exists(out_) ? readText(out_) : "";
}

// Searches everything written since the start, so text from an earlier step counts too.
bool Station::shows(const std::string& text, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (screen().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int Station::wait() {
  int status = 0;
  if (pid_ <= 0) return lastStatus_;
  if (waitpid(pid_, &status, 0) == pid_) pid_ = -1;
  // A child ended by SIGKILL, signal 9, gives 137.
  lastStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return lastStatus_;
}

bool Station::endsWithin(double seconds, int& status) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // running() stores the status when it finds the end; after a timeout `status` is left as it was.
  while (running()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  status = lastStatus_;
  return true;
}

void Station::killNow() {
  kill(pid_, SIGKILL);
}

void Station::signal(int number) {
  kill(pid_, number);
}

bool Station::running() {
  int status = 0;
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  lastStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  pid_ = -1;
  return false;
}

}  // namespace testing_support
