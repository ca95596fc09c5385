#pragma once
// The hub of the lane scene: its character, its coins and cubes, where its lanes and gaps lie (for
// the virtual player, which reads them), and the coins of the run. The start screen puts the
// course back for a new run; the run's coins are banked (added to the saved coins and saved) when
// the run ends or the game quits during it.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <vector>

namespace host {
class GameObject;
class Rigidbody;
} // namespace host
namespace QVEngine::Scripts::Characters {
class Character;
class CharacterController;
class HumanoidController;
} // namespace QVEngine::Scripts::Characters

class LaneCourse : public host::Component {
public:
    struct Gap {
        float z0 = 0, z1 = 0;
        std::vector<int> lanes;
    };
    struct Cube {
        host::Ref<host::Rigidbody> body;
        host::Vector3 position;
        host::Quaternion rotation;
    };

    // Set in the scene.
    host::Ref<QVEngine::Scripts::Characters::CharacterController> Controller;
    host::Ref<QVEngine::Scripts::Characters::HumanoidController> Humanoid;
    host::Ref<QVEngine::Scripts::Characters::Character> Identity;
    std::vector<host::Ref<host::GameObject>> Coins;
    std::vector<Cube> Cubes;
    std::vector<float> LaneX; // the middle of each lane, lane 0 leftmost
    std::vector<Gap> Gaps;    // along z, in the layout's order
    float RoadLength = 0;

    // A new run: the character back at its start and idle, every coin and cube back in place.
    void ResetCourse();
    void CoinPicked() { ++_runCoins; }
    int RunCoins() const { return _runCoins; }
    // Adds the run's coins to the saved ones and saves; the next call adds nothing. Traced as
    // "coins" (scene "lane", banked, total).
    void BankRunCoins();
    // The lane whose middle is nearest to x.
    int LaneAt(float x) const;
    // Whether the lane is open (a hole) anywhere in [z0, z1].
    bool GapIn(int lane, float z0, float z1) const;

protected:
    void OnUpdate() override;
    void OnApplicationQuit() override;

private:
    int _runCoins = 0;
    bool _fallTraced = false;
};
