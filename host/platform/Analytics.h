#pragma once
// The analytics client. The game initialises it once, on the start screen's creation, then
// reports a level's progression: its start, its completion and its failure, each with the level
// as decimal text. Every event is appended as one JSON line to `analytics.jsonl` in the
// persistent data folder and written to the trace as `analytics` (status, level):
//
//   {"event":"initialize","unixTime":1700000000}
//   {"event":"progression","status":"start","level":"3","unixTime":1700000000}
//
// A line is written whole in one append and flushed, so a crash leaves only whole lines. A failed
// append never stops the game: one warning says why, and the lines wait in memory (up to
// MaxPendingLines) for the next append that works.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail".
const char* ProgressionStatusName(ProgressionStatus status);

class Analytics {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    static constexpr std::size_t MaxPendingLines = 1000;

    // Once a run; later calls change nothing.
    static void Initialize();
    static bool IsInitialized();
    // An event before Initialize initialises first, with a warning: nothing is lost.
    static void Progression(ProgressionStatus status, std::string_view level);
    static void Progression(ProgressionStatus status, int level);

    // The file in the current data folder.
    static std::string FilePath();
    // Lines that failed to reach the file and wait for the next append.
    static std::size_t PendingLines();
};

} // namespace host
