#pragma once
// The command line of every program. Without arguments a program runs as
// designed. Every program answers --help (its usage and purpose) and
// --version on standard output with status 0; a program may accept a few
// further forms of its own (an option and the operands it takes), which its
// usage lists. Anything else gets the usage on standard error and status 2.
// Each speaks by the name it was started by, and every line fits 80 columns:
// a usage too wide for one line goes on to the next, never parting a form.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/terminal/console.h"

namespace rt {

using Operands = std::vector<std::string>;

// One further form: `option` ("--restore"), the names of its operands as the
// usage line shows them ("FOLDER", or empty for none), and what it runs, which
// gives the exit status. An operand that starts with "--" is a word that must
// be typed as it stands ("--export FOLDER --member N"): several forms may
// share an option, and the run is given the other operands only.
struct CommandForm {
  std::string_view option;
  std::vector<std::string_view> operands;
  std::function<int(Console&, const Operands&)> run;
};

struct CommandLine {
  std::string_view program;  // "SETUP"
  std::string_view purpose;  // "makes a new data set, or keeps or puts back a copy"
  std::vector<CommandForm> forms;
};

// What the command line asks for.
struct Command {
  // Set when the command line has been answered here (--help, --version, or
  // the usage line): the program ends at once with this status.
  std::optional<int> answered;
  // The further form asked for, with its operands; null without arguments.
  const CommandForm* form = nullptr;
  Operands operands;
};

// Reads argv against `line`; answers --help, --version and a command line that
// fits no form by itself. `line` must outlive the result.
Command readCommandLine(const CommandLine& line, int argc, const char* const* argv);

// "usage: SETUP [--sample | --restore FOLDER | --help | --version]", with
// `name` for the program's name; in lines of at most 80 columns.
std::string usageText(const CommandLine& line, std::string_view name);

// The usage followed by ": " and the purpose, in lines of at most 80 columns.
std::string helpText(const CommandLine& line, std::string_view name);

// "SETUP (jobshare) 1.0.0"; "jobshare 1.0.0" for the system's own command.
std::string versionLine(std::string_view name);

// The project's version, as the package carries it.
std::string_view projectVersion();

}  // namespace rt
