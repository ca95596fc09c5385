/*
 * Keeps the lane run's state between screens: the start screen calls ResetCourse, coins raise the
 * run's count, and BankRunCoins moves that count into the saved coins. LaneAt and GapIn only read
 * the layout set in the scene.
 */
#include "lane/LaneCourse.h"

#include "framework/Character.h"
#include "framework/CharacterController.h"
#include "framework/DataManager.h"
#include "framework/HumanoidController.h"
#include "host/core/GameObject.h"
#include "host/physics/Rigidbody.h"
#include "kit/GameTrace.h"

#include <cmath>

using QVEngine::Scripts::Managers::DataManager;

void LaneCourse::ResetCourse() {
    _runCoins = 0;
    _fallTraced = false;
    if (auto* c = Controller.Get()) {
        // Kinematic before the move, so gravity and forces do not act on the body while it is put
        // back.
        if (auto* body = c->GetComponent<host::Rigidbody>()) body->SetIsKinematic(true);
        c->ResetPosition();
        c->SetEnabled(true);
    }
    if (auto* h = Humanoid.Get()) h->Idle();
    for (const auto& coin : Coins)
        if (host::GameObject* go = coin.Get()) go->SetActive(true);
    for (const Cube& cube : Cubes) {
        host::Rigidbody* body = cube.body.Get();
        if (!body) continue;
        // Body and transform both get the pose so they agree at once; cleared velocities keep a
        // knocked cube from drifting on.
        body->SetPosition(cube.position);
        body->SetRotation(cube.rotation);
        body->GetTransform().SetPositionAndRotation(cube.position, cube.rotation);
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}

void LaneCourse::BankRunCoins() {
    // Copied, then cleared before anything else, so a second call finds 0 and skips AddCoins,
    // though it still traces.
    const int run = _runCoins;
    _runCoins = 0;
    DataManager* data = DataManager::Instance();
    if (!data) return;
    if (run > 0) data->AddCoins(run, true);
    GameTrace::LaneCoins(run, data->Coins);
}

int LaneCourse::LaneAt(float x) const {
    // A strict comparison gives ties to the lower lane: with middles -2, 0, 2, x = 1 yields lane
    // 1. An empty list yields 0.
    int best = 0;
    for (size_t i = 1; i < LaneX.size(); ++i)
        if (std::fabs(LaneX[i] - x) < std::fabs(LaneX[static_cast<size_t>(best)] - x))
            best = static_cast<int>(i);
    return best;
}

bool LaneCourse::GapIn(int lane, float z0, float z1) const {
    for (const Gap& g : Gaps) {
        // Touching ends count: a gap from 10 to 14 matches the stretch 14 to 16, but not 15 to 16.
        // Needs z0 <= z1.
        if (g.z1 < z0 || g.z0 > z1) continue;
        for (int l : g.lanes)
            if (l == lane) return true;
    }
    return false;
}

// The death of the lane character, traced as the arena's runners' are.
void LaneCourse::OnUpdate() {
    const auto* c = Controller.Get();
    if (!c || !c->_falling || _fallTraced) return;
    _fallTraced = true;
    const auto* who = Identity.Get();
    GameTrace::Death(0, who ? std::string_view(who->CharacterName) : std::string_view(), "gap");
}

// A run cut short by quitting keeps what it picked up.
void LaneCourse::OnApplicationQuit() {
    if (_runCoins > 0) BankRunCoins();
}
