#pragma once
// What a level number asks of the player, in one table: the start screen sets the level up from it
// and the monster sizes its zone from it.

#include <algorithm>

struct Difficulty {
    bool hunter = false;  // the chasing monster takes part
    int shootingTime = 0; // s: each shot's countdown
    int leftOut = 0;      // obstacles left out of the level, chosen at random at each entry
    float hunterZone = 0; // units: the radius within which the monster notices runners

    // `level` counted from 1.
    static constexpr Difficulty For(int level) {
        Difficulty d;
        d.hunter = level >= 3;
        d.shootingTime = level < 3 ? 15 : 18;
        // Two more obstacles take part with every level, all of them from level 10 on (the clamp
        // first: a huge saved level must not overflow).
        d.leftOut = 20 - 2 * std::clamp(level, 0, 10);
        // One unit more a level, from 23 at level 3 to 100 at level 80, then 100.
        d.hunterZone = level <= 80 ? static_cast<float>(level + 20) : 100.0f;
        return d;
    }
};
