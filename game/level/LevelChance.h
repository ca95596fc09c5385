#pragma once
// Level configuration carried by the scene; nothing in play reads it.

struct LevelChance {
    int Level = 0;
    int CountInRandomPool = 1;
};
