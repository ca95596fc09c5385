#pragma once
// The leaderboard's records: the constants, the four designer records the scene sets up (config,
// rows, animation, ranks) with their parts, and the run-time values a row is filled from. Plain
// values kept together because every leaderboard class reads several of them.

#include "host/audio/AudioClip.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/render/Texture.h"
#include "kit/AnimationCurve.h"
#include "kit/FlagPool.h"
#include "kit/PseudoPool.h"

#include <memory>
#include <string>
#include <vector>

namespace host {
class GameObject;
}

namespace Quokka::Meta {

struct LeaderboardConst {
    static constexpr int firstRank = 1;
    static constexpr int lastRank = 10000;
    static constexpr const char* playerRankLeaderboardKey = "LeaderboardPlayerRank";
    static constexpr const char* playerNameLeaderboardKey = "LeaderboardPlayerName";
    static constexpr const char* defaultPlayerName = "Player";
    // Longer names are cut; the row has room for this many characters.
    static constexpr int maxPlayerNameLength = 16;

    static int ClampRank(int rank) {
        return rank < firstRank ? firstRank : (rank > lastRank ? lastRank : rank);
    }
    static bool InRange(int rank) { return rank >= firstRank && rank <= lastRank; }
    // A rank that climbs (and rolls the sound): neither the first nor the last of the field.
    static bool Climbs(int rank) { return rank > firstRank && rank < lastRank; }
};

// (min, max). As a rank range it holds r when min < r <= max; as the clamp range both ends are in.
struct RankRange {
    int min = 0;
    int max = 0;
    bool Contains(int rank) const { return min < rank && rank <= max; }
};

struct LeaderboardConfigData {
    bool allowAnimationSkip = true;
    float delaySkipBtn = 1.0f; // seconds of real time before the continue control shows
    std::shared_ptr<host::AudioClip> rollSFX;
    std::shared_ptr<host::AudioClip> endSFXOneShot;
    float vibrationThreshold = 0.1f; // a light haptic every this share of the ranks climbed
};

struct LeaderboardData {
    host::Ref<host::GameObject> slotPrefab; // the row template (a LeaderboardPlayerSlot on its root)
    int slotCount = 9;
    int playerSlotIndex = 5;
    float spacing = 10; // canvas units between rows
    std::shared_ptr<const Quokka::Pattern::Random::PseudoPool> pseudoPool;
    std::shared_ptr<const Quokka::Pattern::Random::FlagPool> flagPool;
};

struct LeaderboardAnimationData {
    float playerUpScaleDuration = 0.2f; // seconds of real time, like every value here
    float playerUpScaleFactor = 1.1f;
    float playerDownScaleDuration = 0.4f;
    float duration = 4.0f; // the row scrolling, in total
    float waitingTime = 2.5f;
    int WaitingTimeInMilliSeconds() const { return static_cast<int>(waitingTime * 1000.0f); }
};

struct LeaderboardRankColorData {
    std::vector<RankRange> rankRanges;
    host::Color backgroundColor;
    host::Color rankBackgroundColor;
    host::Color playerBackgroundColor;
    host::Color playerRankBackgroundColor;
};

struct LeaderboardMedalData {
    std::vector<RankRange> _ranges;
    std::shared_ptr<host::Sprite> _medalSprite;
    const std::shared_ptr<host::Sprite>& MedalSprite() const { return _medalSprite; }
};

struct LeaderboardRankData {
    int playerStartRank = 0; // 0 is out of range and counts as rank 1; scenes set their own
    // Score -> ranks gained.
    Quokka::Utils::AnimationCurve rankCurve = Quokka::Utils::AnimationCurve::EaseInOut(0, 5000, 15000, 8);
    bool allowRankClamp = true;
    RankRange rankClampRange{8, 487};
    std::vector<LeaderboardRankColorData> colorData;
    std::vector<LeaderboardMedalData> medalData;

    // The curve at the score, to the nearest integer (halves to even).
    int GetRankForScore(int score) const;
};

struct LeaderboardBackgroundColors {
    host::Color backgroundColor;
    host::Color rankBackgroundColor;
};

struct LeaderboardPlayerInfo {
    std::shared_ptr<host::Sprite> playerFlag;
    std::string playerName;
    LeaderboardPlayerInfo() = default;
    LeaderboardPlayerInfo(std::string name, std::shared_ptr<host::Sprite> flag)
        : playerFlag(std::move(flag)), playerName(std::move(name)) {}
};

struct LeaderboardSlotInfo {
    host::Vector2 anchoredPosition;
    LeaderboardBackgroundColors backgroundColors;
    std::shared_ptr<host::Sprite> medal;
    LeaderboardPlayerInfo playerInfo;
    int rank = 0;
    int score = 0;
    bool showScore = false; // only the player's row
};

} // namespace Quokka::Meta
