#pragma once
// Stations share a folder through POSIX record locks (os_file.h). On a file
// system that has none at all, fcntl fails with ENOLCK, EINVAL or ENOSYS
// instead of granting or refusing a lock, and a program that ran on would
// change records with nothing to keep two stations apart. So every program,
// before it reads a reply, takes and drops a shared lock on the first of the
// data files in place, and stops with run-time error 73 naming that file where
// locks do not work. A file system whose locks each machine keeps to itself
// (sshfs, for one) cannot be told from a working one: see jobshare(1).

#include <string>
#include <vector>

namespace rt {

// Throws run-time error 73 when record locks fail outright on the first of
// `files` that exists. Nothing to probe (no file in place) passes: a folder
// with no data set has nothing to protect yet, and every program that later
// works on the new one makes this check again when it starts.
void requireRecordLocks(const std::vector<std::string>& files);

// True for the errno of a lock call that says the file system has no locks.
bool meansNoRecordLocks(int err);

}  // namespace rt
