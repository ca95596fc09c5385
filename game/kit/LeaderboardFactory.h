#pragma once
// Makes the leaderboard's objects as the scene builder wants them: the row template (inactive,
// under the templates root), the board with its masked row list, the continue control, the audio
// source and the haptics, each part referenced from the components that use it. The records
// (config, rows, animation, ranks) come from the caller; the row template and the pools are
// filled in here.

#include "kit/LeaderboardData.h"

namespace host {
class Transform;
}

namespace Quokka::Meta {

class Leaderboard;

class LeaderboardFactory {
public:
    struct Records {
        LeaderboardConfigData config;
        LeaderboardData rows;
        LeaderboardAnimationData animation;
        LeaderboardRankData ranks;
    };
    // Canvas units of the row and of the board (on the 1080 x 1920 reference).
    static constexpr float RowWidth = 900;
    static constexpr float RowHeight = 120;
    static constexpr int VisibleRows = 5; // slots 1 to 5; slot 0 waits above them

    // `parent` is an element of a screen canvas; the board fills it. Starts hidden.
    static Leaderboard& Create(host::Transform& parent, host::Transform& templates, Records records);
};

} // namespace Quokka::Meta
