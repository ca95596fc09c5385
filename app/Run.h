#pragma once
// The program for parsed options: --help and --version, else a plan (Plan.h) and the session that
// runs it (Session.h).

#include "app/CommandLine.h"

namespace app {

// Runs the program for parsed options and returns its exit code.
int Run(const Options& options);

} // namespace app
