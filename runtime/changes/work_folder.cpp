#include "runtime/changes/work_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/os_file.h"

namespace rt {

namespace {

const std::string kWorkFolderStart = ".BACKUP-";
const std::string kWorkFolderEnd = ".PART";

// Letters and digits only: a name part, whatever the file or host holds.
std::string plain(const std::string& text, size_t most) {
  std::string kept;
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) && kept.size() < most) kept += c;
  return kept;
}

std::string machineIdentity() {
  static const std::string identity = [] {
    std::string machine;
    try {
      machine = plain(readWholeFile("/etc/machine-id", 4096), 12);
    } catch (const RuntimeError&) {
      // No machine identity to read: the host name stands for the machine.
    }
    if (machine.empty()) {
      char host[HOST_NAME_MAX + 1] = {};
      if (::gethostname(host, sizeof host - 1) == 0) machine = plain(host, 32);
    }
    // Containers of one machine may share its identity but not their process
    // numbers.
    struct stat ns;
    const std::string space =
        ::stat("/proc/self/ns/pid", &ns) == 0 ? std::to_string(ns.st_ino) : "0";
    return (machine.empty() ? "MACHINE" : machine) + "-" + space;
  }();
  return identity;
}

bool processIsGone(pid_t pid) {
  return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The process number in `name` where it is a work folder of this machine.
std::optional<pid_t> processOf(const std::string& name) {
  const std::string head = kWorkFolderStart + machineIdentity() + "-";
  if (!name.starts_with(head) || !name.ends_with(kWorkFolderEnd)) return std::nullopt;
  const std::string number =
      name.substr(head.size(), name.size() - head.size() - kWorkFolderEnd.size());
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<pid_t>(std::stol(number));
}

}  // namespace

std::string workFolderName() {
  return kWorkFolderStart + machineIdentity() + "-" + std::to_string(::getpid()) + kWorkFolderEnd;
}

void removeWorkFoldersLeftBehind() {
  for (const FolderEntry& entry : entriesIn(".")) {
    if (entry.kind != EntryKind::Folder) continue;
    const std::optional<pid_t> pid = processOf(entry.name);
    if (!pid || *pid == ::getpid() || !processIsGone(*pid)) continue;
    struct stat st;
    if (::lstat(entry.name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    removeFolder(entry.name);
  }
}

}  // namespace rt
