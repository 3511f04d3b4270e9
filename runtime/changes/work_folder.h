#pragma once
// The hidden folder a copy of the data set is written in before it takes its
// name (a copy kept, or the one a put-back keeps first):
// `.BACKUP-MACHINE-PID.PART`, MACHINE this machine's identity (the start of
// /etc/machine-id, else the host name, with the process-number namespace) and
// PID the process writing it. A copy killed on the way leaves it behind, a
// whole copy of the set with its history; the next SETUP on the same machine
// removes it once no process has that number, and never touches another
// machine's (where the same numbers stand for other processes).

#include <string>

namespace rt {

// This process's work folder name.
std::string workFolderName();

// Removes the work folders in the current folder that processes of this
// machine left and that are gone: real folders (no link) of this user, named
// for this machine and a number no process has. Any other is left as it is.
void removeWorkFoldersLeftBehind();

}  // namespace rt
