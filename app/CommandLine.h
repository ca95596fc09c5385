#pragma once
// The command line of shutter-run. Parsing never exits: it returns what to do, or the one-line error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    std::string dataDir; // empty: the platform's default folder
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<double> fixedDt;
    std::string tracePath;
    int width = 540; // the window; phone portrait unless --size says otherwise
    int height = 960;
    bool sizeGiven = false;
    bool fullscreen = false;
    std::string capturePath; // a PNG of the last frame, written as the run ends
    std::string arenaPath;   // the arena's layout; empty: assets/arena.json
    bool laneScene = false;  // start in the lane scene instead of the arena
    bool sceneGiven = false;
    bool sandbox = false;          // the renderer's test scene instead of the game
    bool autoplay = false;         // the virtual player plays
    std::optional<long> levels;    // end when the start screen comes after this many level outcomes
    std::optional<int> startLevel; // the saved level before the first start screen
    std::string recordPath;        // write what the run depends on, to play it again
    std::string replayPath;        // play a recorded run again instead of a new one
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line is good
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

} // namespace app
