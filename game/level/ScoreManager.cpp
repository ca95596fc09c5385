/*
 * Adds pick-ups to the level's count, shows a coin icon where the pick-up appears on screen, and
 * scales the count by the multiplier. Sums and products pass through SaturatingInt, so they stop
 * at the int limits. DataManager supplies the income factor and the banked coins; without it they
 * count as 1 and 0.
 */
#include "level/ScoreManager.h"

#include "framework/DataManager.h"
#include "framework/Spawner.h"
#include "host/core/Math.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RectTransformUtility.h"

#include <climits>
#include <cmath>

using QVEngine::Scripts::Managers::DataManager;

namespace {
int SaturatingInt(double v) {
    // NaN fails both range tests below, and converting it to int is undefined, so it is caught
    // first and counts as 0.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

int ScoreManager::SaturatingAdd(int a, int b) {
    return SaturatingInt(static_cast<double>(a) + static_cast<double>(b));
}

float ScoreManager::Multiplier() const {
    const float level = _currentLevelMultiplier > 0 ? _currentLevelMultiplier : 1.0f;
    const DataManager* data = DataManager::Instance();
    return level * (data ? data->Income : 1.0f);
}

void ScoreManager::AddCoins(int number, const host::Transform* transform) {
    // Counted before any icon work, so a missing spawner or icon loses no coins.
    _currentLevelCoin = SaturatingAdd(_currentLevelCoin, number);
    if (!transform) return;
    auto* spawner = CoinSpawner.Get();
    host::GameObject* icon = spawner ? spawner->Spawn() : nullptr;
    if (!icon) return;
    host::Transform& t = icon->GetTransform();
    host::RectTransform* canvas = MainCanvas.Get();
    if (canvas) {
        t.SetParent(&canvas->GetTransform(), true);
        // First among its siblings: drawn behind the canvas's other elements.
        t.SetAsFirstSibling();
    }
    t.SetLocalScale(host::Vector3(0.75f, 0.75f, 0.75f));
    const host::Vector3 screen = host::Camera::Main()
                                     ? host::Camera::Main()->WorldToScreenPoint(transform->Position())
                                     : host::Vector3();
    host::Vector2 local;
    // The local point is used only after a successful conversion; with no canvas or a failed
    // conversion the icon takes the screen point as its position.
    if (canvas && host::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                      *canvas, {screen.x, screen.y}, nullptr, local))
        t.SetLocalPosition({local.x, local.y, 0});
    else
        t.SetPosition({screen.x, screen.y, 0});
    icon->SetActive(true);
}

void ScoreManager::MultiplyCoins() {
    // Single precision, as the count is shown; halves go to the even neighbour.
    const float product = Multiplier() * static_cast<float>(_currentLevelCoin);
    // The product replaces the count, so a second call multiplies again. A count of 5 with level
    // multiplier 1.5 and income 1 gives 7.5, stored as 8.
    _currentLevelCoin = SaturatingInt(host::Mathf::RoundHalfToEven(product));
}

int ScoreManager::GetCoins() const {
    const DataManager* data = DataManager::Instance();
    return SaturatingAdd(_currentLevelCoin, data ? data->Coins : 0);
}
