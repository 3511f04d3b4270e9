#pragma once
// SETUP: starts up the entire system. The dialogue asks for the security
// number (twice, never echoed), the members' names and the jobs with their
// values, and only then writes a new data set into the current directory
// (data_set_builder.h). Where a data set is already in place it first offers
// a menu: make a new data set (asked once more, and a copy of the old one kept
// first), keep a copy of the data set, or put back a copy (data_set_copies.h).
// It ends by chaining to START.

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/terminal/console.h"

namespace setup {

// The dialogue; does not return (chains to START).
[[noreturn]] void runSetup(rt::Console& console);

// `SETUP --sample`: writes the sample data set without a dialogue, says what it
// made and its security number, and ends without chaining. Gives the exit
// status: 1 where a data set is already in place (it is left alone).
int writeSample(rt::Console& console);

// `SETUP --backup`: keeps a copy of the data set and names its folder; with
// `--keep N`, then removes every whole copy made by SETUP but the newest N
// (copy_folders.h) and names each one removed. Gives the exit status: 1 where
// there is no data set.
int keepCopyWithoutDialogue(rt::Console& console, std::optional<size_t> keep = std::nullopt);

// `SETUP --restore FOLDER`: asks for the current security number (where the
// data set has a valid setting), then puts back the copy in FOLDER, having
// kept a copy of the data set it replaces, and names both. Gives the exit
// status: 1, with the reason and nothing changed, where the number is wrong or
// FOLDER is not a whole, valid copy, or where the wait for the programs at
// work is given up (Ctrl-C, or `giveUpAfter` seconds).
int putBackWithoutDialogue(rt::Console& console, const std::string& folder,
                           std::optional<double> giveUpAfter = std::nullopt);

}  // namespace setup
