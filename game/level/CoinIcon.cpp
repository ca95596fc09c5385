/*
 * Flies the icon from its starting place to the counter, then releases it. OnEnable only rewinds
 * the flight; the first OnUpdate captures position and scale, and every frame interpolates from
 * those captured values, not from the current ones, so the easing does not compound. The target is
 * read anew each frame.
 */
#include "level/CoinIcon.h"

#include "framework/PoolableObject.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Time.h"
#include "host/ui/RectTransform.h"
#include "level/ScoreManager.h"

void CoinIcon::OnEnable() {
    // The spawner activates the icon once ScoreManager has placed it.
    _run->progress = 0;
    _run->started = false;
}

void CoinIcon::OnUpdate() {
    host::Transform& t = GetTransform();
    const ScoreManager* score = ScoreManager::Instance();
    host::RectTransform* target = score ? score->CoinPosition.Get() : nullptr;
    if (!_run->started) {
        _run->started = true;
        _run->startX = t.Position().x;
        _run->startY = t.Position().y;
        _run->startScale = t.LocalScale().x;
    }
    const float dt = host::Time::UnscaledDeltaTime();
    // A flight time of zero or less finishes at once and avoids the division.
    _run->progress = FlightSeconds > 0 ? host::Mathf::Clamp01(_run->progress + dt / FlightSeconds) : 1.0f;
    const float u = _run->progress;
    // Ease in: the icon lifts off slowly and lands fast on the counter.
    const float k = u * u;
    // Without a target the icon stays in place but still shrinks and finishes, so it is released
    // all the same.
    if (target) {
        const host::Vector3 to = target->GetTransform().Position();
        t.SetPosition(
            {host::Mathf::Lerp(_run->startX, to.x, k), host::Mathf::Lerp(_run->startY, to.y, k), 0});
    }
    // Halfway through, u = 0.5 gives k = 0.25, and with EndScale 0.5 the icon is at 0.875 of its
    // starting scale.
    const float s = _run->startScale * host::Mathf::Lerp(1.0f, EndScale, k);
    t.SetLocalScale({s, s, s});
    if (u < 1) return;
    auto* pooled = GetGameObject().GetComponent<QVEngine::Scripts::Pooling::PoolableObject>();
    if (pooled && pooled->Pool())
        pooled->Destroy();
    else
        GetGameObject().SetActive(false);
}
