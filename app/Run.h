#pragma once

#include "app/CommandLine.h"

#include <string>

namespace app {

// Runs the program for parsed options and returns its exit code.
int Run(const Options& options);

// Chooses the sound output and the haptics device for the run: a windowed run opens the SDL2_mixer
// output and rumbles game controllers; a headless run keeps the null device and opens nothing.
// A machine without a usable audio device still plays, silently, with a warning.
void StartAudio(bool windowed);
void StopAudio();

// The folder for the game's files: --data-dir, else $XDG_DATA_HOME/shutter-run (an absolute
// XDG_DATA_HOME only), else ~/.local/share/shutter-run. Empty when none can be found.
std::string ResolveDataDir(const std::string& fromCommandLine);

} // namespace app
