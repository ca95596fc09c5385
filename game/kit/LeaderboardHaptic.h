#pragma once
// The leaderboard's haptics: a light tap every `_rankVibrationThreshold` ranks of the climb (0
// turns them off), a medium one when the climb starts and when it ends.

#include "host/audio/Haptics.h"
#include "host/core/Component.h"

namespace Quokka::Meta {

class LeaderboardHaptic : public host::Component {
public:
    int _rankVibrationThreshold = 0;

    void OnStep(int stepIndex) const {
        if (_rankVibrationThreshold > 0 && stepIndex % _rankVibrationThreshold == 0)
            host::Haptics::Play(host::HapticType::LightImpact);
    }
    void Play(host::HapticType type) const { host::Haptics::Play(type); }
};

} // namespace Quokka::Meta
