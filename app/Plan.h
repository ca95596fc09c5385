#pragma once
// What a run will do, decided before anything starts. Prepare makes every refusal that looking can
// make (a replay's checks and layout fingerprints, the level data, the data folder and its probe,
// outputs that would land on the player's files) and starts nothing: no trace, window, sound,
// signal handler or scene, and no global state of the game is touched. The one thing it may leave
// behind is the data folder itself, made when missing so that its probe can run.

#include "app/CommandLine.h"
#include "app/RunReplay.h"
#include "host/platform/ReplayFormat.h"
#include "scene/LaneLayout.h"
#include "scene/LevelLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

struct Plan {
    // As given, with what a replay fixes (seed, scene, arena, screen, start level) taken from it.
    Options options;
    std::unique_ptr<RunReplay> replay; // loaded and checked; null for a new run
    LevelLayoutResult arena;           // both read, since either scene can be switched to
    LaneLayoutResult lane;
    // A recording's header as far as it is known before the start: its scene and layouts.
    host::ReplayHeader header;
    // The data folder, made and probed. Empty for a replay without --data-dir, which plays in a
    // private folder made at the start and removed at the end.
    std::string dataDir;
};

struct Prepared {
    std::unique_ptr<Plan> plan; // null when refused
    int exitCode = 0;           // when refused: 2 for an argument that cannot be, 1 for the rest
    std::string error;          // when refused: the one line, without the program's name
    // Said on stderr before anything else, refused or not (a replay from another version, a cut one).
    std::vector<std::string> warnings;
    bool ok() const { return plan != nullptr; }
};

Prepared Prepare(const Options& options);

// The folder for the game's files: --data-dir, else $XDG_DATA_HOME/shutter-run (an absolute
// XDG_DATA_HOME only), else ~/.local/share/shutter-run. Empty when none can be found.
std::string ResolveDataDir(const std::string& fromCommandLine);

// Why `output` (an option's file, as given) would write over one of the player's files in
// `dataDir` (the save, its folder, the preferences, the analytics log, their temporaries and
// damaged copies), after links are followed; empty when it would not.
std::string OverwritesPlayerFile(const std::string& output, const std::string& dataDir);

} // namespace app
