#pragma once
// Paints the game's flag pool at start-up: stripes, crosses, saltires, discs, chevrons and cantons
// in the usual flag colours, simple enough to read at 32 x 20 pixels.

#include "kit/FlagPool.h"

#include <memory>
#include <vector>

class FlagPainter {
public:
    static constexpr int Width = 64;
    static constexpr int Height = 40;

    // Every design, painted once per process; the sprites are shared.
    static const std::vector<std::shared_ptr<host::Sprite>>& Flags();
    static Quokka::Pattern::Random::FlagPool MakePool();
};
