#pragma once
// How a character looks: a figure of the renderer's shapes (head, torso, upper and lower limbs on
// joints) built under the character's animated object and posed procedurally every frame from its
// Animator's state, that state's time, the blend from the state before, and the body's speed. A
// runner runs with a stride that follows its speed, breathes when idle, strikes one of ten victory
// poses, falls and gets up (prone or supine) as its ragdoll says; the lane character (the same
// figure, its own animator controller) also pushes, jumps, spins, dances and dies over a gap; the monster is
// bigger, walks with its own heavy cycle and shows its hunting zone faintly on the floor. The player's runner
// stands on a ring.
//
// Build makes the figure once; a copy of a built template carries the figure and its joints. The
// same component forwards the character's events to Player's sound hooks: the animator's
// "PlayFootSound" and "UnmuteSound", the ragdoll's hit.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <array>
#include <memory>
#include <string_view>

namespace host {
class Animator;
class Material;
class Ragdoll;
class SphereCollider;
class Transform;
} // namespace host

class RunnerModel : public host::Component {
public:
    enum class Kind { Runner, Monster };
    enum Joint {
        Root,
        Pelvis,
        Chest,
        Head,
        ShoulderL,
        ElbowL,
        ShoulderR,
        ElbowR,
        HipL,
        KneeL,
        HipR,
        KneeR,
        JointCount
    };

    // Joint angles in degrees (Euler x, y, z, local to the parent joint), and how far the figure is
    // lifted off the floor.
    struct Pose {
        std::array<host::Vector3, JointCount> euler{};
        float lift = 0;
    };
    // What a pose is made from: the state, its normalised time and seconds, the body's speed
    // (units a second), the victory pose number and the side a fallen runner lies on.
    struct PoseInput {
        std::string_view state;
        float normalizedTime = 0;
        float seconds = 0;
        float speed = 0;
        int victoryPose = -1;
        bool onBack = false;
    };
    static Pose Evaluate(Kind kind, const PoseInput& in);
    static Pose Blend(const Pose& from, const Pose& to, float weight);

    // Set in the scene (by the builder).
    Kind _kind = Kind::Runner;
    host::Color _bodyColor = host::Color::FromHex(0xff7b29);
    host::Color _limbColor = host::Color::FromHex(0x2f3a4f);
    host::Color _skinColor = host::Color::FromHex(0xf2c6a0);
    float _footHeight = -1; // local y of the soles on the animated object
    bool _showRing = false; // the player's runner
    host::Color _ringColor = host::Color::FromHex(0x35d0ff);
    host::Ref<host::SphereCollider> _zone; // the monster's hunting zone, drawn on the floor
    host::Ref<host::Animator> _animator;   // the same object's when not set
    host::Ref<host::Ragdoll> _ragdoll;     // the same object's when not set

    // Made by Build.
    std::array<host::Ref<host::Transform>, JointCount> _joints;
    host::Ref<host::Transform> _ring, _zoneDisc;
    std::shared_ptr<host::Material> _bodyMaterial;

    // Makes the figure under this object unless it has one. Called by the builder on a template;
    // a character without a figure gets one when it is created.
    void Build();
    bool IsBuilt() const { return static_cast<bool>(_joints[Root]); }
    // The colour of the torso, arms and cap, at once on a built figure. A copy of a built template
    // shares the template's materials, so it changes with it; the runners build their own.
    void SetBodyColor(host::Color color);
    // Poses the figure for this frame (late in the frame, after the animators have advanced).
    void UpdatePose();
    float SmoothedSpeed() const { return _speed; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void Apply(const Pose& pose);

    host::Vector3 _lastPosition;
    float _speed = 0;
    bool _hasLast = false;
    int _animatorListener = 0;
    int _ragdollListener = 0;
    // The angles each joint was last turned to and the rotation that made: a joint still at both
    // is not turned again (most of a pose holds some joints still).
    struct Applied {
        std::array<host::Vector3, JointCount> euler{};
        std::array<host::Quaternion, JointCount> rotation{};
        std::array<bool, JointCount> set{};
    };
    host::Fresh<Applied> _applied;
};
