#pragma once
// The coins of the level being played, and what they are worth: the count times the level's
// multiplier times the player's income factor is banked when the next level is loaded. A pick-up
// given a world object also shows a coin icon on the screen where it happened.
// Counts saturate at the int range instead of overflowing.

#include "base/PersistentSingleton.h"
#include "host/core/Object.h"

namespace host {
class RectTransform;
class Text;
class Transform;
} // namespace host

namespace QVEngine::Scripts::Spawner {
class Spawner;
}

class ScoreManager : public QVEngine::Scripts::Tools::PersistentSingleton<ScoreManager> {
public:
    // Set in the scene.
    int _currentLevelCoin = 0;
    host::Ref<host::Text> _currentLevelCoinText; // the scene writes it; nothing here does
    host::Ref<host::RectTransform> CoinPosition; // where the icons' own movement may take them
    host::Ref<host::RectTransform> GemImage;
    host::Ref<host::RectTransform> MainCanvas; // the icons are placed under it
    host::Ref<QVEngine::Scripts::Spawner::Spawner> CoinSpawner;
    float _currentLevelMultiplier = 0; // 0 or below counts as 1

    // The level multiplier (1 when unset) times DataManager.Income.
    float Multiplier() const;
    // A null `transform` adds the coins and shows no icon.
    void AddCoins(int number, const host::Transform* transform);
    void SetCurrentLevelMultiplier(float multiplier) { _currentLevelMultiplier = multiplier; }
    void RefreshText() {}
    // The count times Multiplier, to the nearest integer with halves to even.
    void MultiplyCoins();
    void ResetCoins() { _currentLevelCoin = 0; }
    int GetCurrentCoin() const { return _currentLevelCoin; }
    // The level's count plus the banked coins.
    int GetCoins() const;

    // a + b held within the int range.
    static int SaturatingAdd(int a, int b);
};
