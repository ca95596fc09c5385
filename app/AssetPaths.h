#pragma once
// Where the program finds its data files (assets/arena.json and what follows it). An installed
// program reads the copy installed beside it, <program folder>/../share/shutter-run/assets; a
// program run from its build folder has none there and reads the source tree's assets/, whose
// path the build writes in.

#include <filesystem>

namespace app {

// The running program's own file; empty when the system does not say.
std::filesystem::path ProgramPath();

// The assets folder for a program at `programPath`: the installed one when it holds an
// arena.json, else the source tree's.
std::filesystem::path FindAssetsDir(const std::filesystem::path& programPath = ProgramPath());

} // namespace app
