#pragma once

#include "app/CommandLine.h"

namespace app {

// Runs the program for parsed options and returns its exit code.
int Run(const Options& options);

// The folder for the game's files: --data-dir, else $XDG_DATA_HOME/shutter-run, else
// ~/.local/share/shutter-run. Empty when none can be found.
std::string ResolveDataDir(const std::string& fromCommandLine);

} // namespace app
