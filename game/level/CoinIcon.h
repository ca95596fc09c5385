#pragma once
// The coin icon a pick-up shows where it happened: it flies to the coin counter
// (ScoreManager.CoinPosition) and goes back to its pool there. It flies in real time, so an icon
// shown just before the album freezes the game still arrives.

#include "host/core/Component.h"
#include "host/core/Fresh.h"

class CoinIcon : public host::Component {
public:
    float FlightSeconds = 0.6f;
    float EndScale = 0.5f; // of the scale it starts with

    float Progress() const { return _run->progress; }

    void OnEnable() override;
    void OnUpdate() override;

private:
    struct Run {
        float progress = 0;
        bool started = false;
        float startX = 0, startY = 0, startScale = 1;
    };
    host::Fresh<Run> _run;
};
