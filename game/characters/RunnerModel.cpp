/*
 * Builds a jointed figure out of primitive shapes and turns its joints each frame by angles
 * computed from sines and eased phases. Evaluate starts from an all-zero Pose and picks a pose
 * function by state name, which writes just the joints it needs. Late in the frame UpdatePose
 * smooths the body's speed, reads the Animator, blends in the previous state's pose during a
 * transition and hands the result to Apply, which writes the transforms. Build and Apply meet in
 * _joints: one fills it, the other indexes it by the same Joint values the poses use, so Build has
 * to come first.
 */
#include "characters/RunnerModel.h"

#include "characters/Player.h"
#include "host/animation/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/Ragdoll.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using host::Vector3;
using Pose = RunnerModel::Pose;

namespace {

constexpr float TwoPi = 2 * host::Mathf::Pi;

// Angles: +x tips a joint's top forward, so a hanging limb swings back with +x and forward with -x;
// +z turns a hanging right limb out to the right, -z a left one out to the left.
struct Dims {
    // Lengths in the figure's own units, before scale is applied at its root. Leg lengths and
    // pelvisHeight belong together: the runner's hips sit at 0.95 - 0.04 = 0.91 and thigh plus
    // shin is 0.90, so straight legs end 0.01 above sole level. Lengthen a leg without raising the
    // pelvis and the feet sink.
    float pelvisHeight, torso, torsoWidth, head, shoulderX, upperArm, lowerArm, armWidth, hipX, thigh, shin,
        legWidth, scale;
};
constexpr Dims RunnerDims{0.95f, 0.62f, 0.5f,  0.42f, 0.33f, 0.34f, 0.32f,
                          0.14f, 0.14f, 0.46f, 0.44f, 0.17f, 1.0f};
// Broad, long-armed and big-headed: no runner's shape.
constexpr Dims MonsterDims{0.9f,  0.72f, 0.92f, 0.58f, 0.56f, 0.5f, 0.5f,
                           0.26f, 0.2f,  0.42f, 0.4f,  0.28f, 1.7f};

// Ease in and out, flat at both ends: 0.25 gives 0.156, 0.5 gives 0.5. The clamp makes input
// outside 0 to 1 hold the end value, which lets a phase rest at 0 before its start and at 1 after
// its end.
float Smooth(float t) {
    t = host::Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// The part of [a, b] that t has covered, smoothed.
float Phase(float t, float a, float b) {
    // Needs b greater than a, as the span is a divisor. Phase(0.15, 0, 0.3) is Smooth(0.5) = 0.5.
    return Smooth((t - a) / (b - a));
}

// Overwrites both shoulders whole but just the x of the elbows, so a pose that bends an elbow
// sideways sets its z separately, and one built on another pose can call this again to replace the
// arms.
void Arms(Pose& p, Vector3 left, Vector3 right, float elbowL, float elbowR) {
    p.euler[RunnerModel::ShoulderL] = left;
    p.euler[RunnerModel::ShoulderR] = right;
    p.euler[RunnerModel::ElbowL].x = elbowL;
    p.euler[RunnerModel::ElbowR].x = elbowR;
}

// Breath swings between -1 and 1 and drives everything that moves here. The head tips against the
// chest to stay nearly level, and the lift runs from 0 at full breath down to -0.016 at empty, so
// the figure never rises off its soles.
void Idle(Pose& p, float t, bool monster) {
    const float breath = std::sin(t * TwoPi); // one breath a cycle
    p.euler[RunnerModel::Chest].x = (monster ? 10 : 0) + 2.5f * breath;
    p.euler[RunnerModel::Head].x = -1.5f * breath;
    const float out = (monster ? 14 : 6) + 2 * breath;
    Arms(p, {monster ? -20.0f : 0, 0, -out}, {monster ? -20.0f : 0, 0, out}, monster ? -25.0f : -10,
         monster ? -25.0f : -10);
    p.euler[RunnerModel::HipL].z = -3;
    p.euler[RunnerModel::HipR].z = 3;
    p.lift = -0.008f * (1 - breath);
}

// One stride a cycle; the swing grows with speed from a jog to a sprint.
void Run(Pose& p, float t, float speed) {
    // Stride size relative to 5 units a second: speed 3 gives 0.6 and a hip swing of about 25
    // degrees. At 1.75 and below it stays at 0.35, so slow movement still shows steps; from 6.5 up
    // it stays at 1.3, so the legs don't overextend.
    const float a = host::Mathf::Clamp(speed / 5.0f, 0.35f, 1.3f);
    const float s = std::sin(t * TwoPi), c = std::cos(t * TwoPi);
    p.euler[RunnerModel::HipL].x = -42 * a * s;
    p.euler[RunnerModel::HipR].x = 42 * a * s;
    // The leg swinging back folds up behind; the one swinging forward reaches out.
    p.euler[RunnerModel::KneeL].x = 15 + 70 * a * std::fmax(0.0f, c);
    // Each knee folds while its own thigh travels from back to front. At 5 units a second and half
    // way through the cycle c is -1: the right knee is at 85 degrees in mid-swing and the left one
    // at its resting 15.
    p.euler[RunnerModel::KneeR].x = 15 + 70 * a * std::fmax(0.0f, -c);
    // Arms swing opposite to the leg on the same side. The chest's twist below likewise runs
    // against the pelvis's; being its child, it ends up only 2 * a * s away from straight ahead.
    Arms(p, {38 * a * s, 0, -8}, {-38 * a * s, 0, 8}, -80, -80);
    p.euler[RunnerModel::Chest].x = 6 + 8 * a;
    p.euler[RunnerModel::Chest].y = -8 * a * s;
    p.euler[RunnerModel::Pelvis].y = 6 * a * s;
    p.euler[RunnerModel::Head].x = -4 - 6 * a;
    // The absolute value gives two rises a cycle, one a step: highest as the legs pass each other,
    // zero when they are furthest apart.
    p.lift = 0.07f * a * std::fabs(c);
}

// The swing has a fixed size and takes no speed, unlike Run; how fast the legs go depends only on
// how fast the cycle advances.
void MonsterWalk(Pose& p, float t) {
    const float s = std::sin(t * TwoPi), c = std::cos(t * TwoPi);
    p.euler[RunnerModel::HipL].x = -24 * s;
    p.euler[RunnerModel::HipR].x = 24 * s;
    p.euler[RunnerModel::KneeL].x = 10 + 30 * std::fmax(0.0f, c);
    p.euler[RunnerModel::KneeR].x = 10 + 30 * std::fmax(0.0f, -c);
    // Arms reaching ahead for its prey, swaying with each heavy step.
    Arms(p, {-70 + 10 * s, 0, -10}, {-70 - 10 * s, 0, 10}, -20, -20);
    // The head, carried by the chest, is tipped back 12 of these 18 degrees so the face stays up.
    // Its roll likewise cancels 5 of the pelvis's 6 degrees.
    p.euler[RunnerModel::Chest].x = 18;
    p.euler[RunnerModel::Pelvis].z = 6 * s;
    p.euler[RunnerModel::Head].x = -12;
    p.euler[RunnerModel::Head].z = -5 * s;
    p.lift = 0.04f * std::fabs(c);
}

// Ten poses that read apart from each other, each with a little life of its own.
void Victory(Pose& p, int number, float t) {
    const float s = std::sin(t * TwoPi);
    const float bounce = 0.04f * std::fabs(std::sin(t * TwoPi * 2));
    // Evaluate passes numbers from 1 up; 10 and anything above it land in the default bow. Joints
    // a case leaves alone stay at zero, that is, hanging straight.
    switch (number) {
    case 1: // both arms up in a V
        Arms(p, {0, 0, -150 - 5 * s}, {0, 0, 150 + 5 * s}, 0, 0);
        p.euler[RunnerModel::Head].x = -15;
        p.lift = bounce;
        break;
    case 2: // a fist pumped high, the other hand on the hip
        Arms(p, {0, 0, -45}, {0, 0, 168}, -95, -35 - 35 * std::fabs(s));
        p.euler[RunnerModel::Chest].z = -6;
        break;
    case 3: // hands on hips, leaning back
        Arms(p, {10, 0, -50}, {10, 0, 50}, -115, -115);
        p.euler[RunnerModel::Chest].x = -8;
        p.euler[RunnerModel::HipL].z = -8;
        p.euler[RunnerModel::HipR].z = 8;
        break;
    case 4: // a wave
        Arms(p, {0, 0, -8}, {0, 0, 125 + 20 * s}, -8, -25);
        p.euler[RunnerModel::Head].z = -8;
        break;
    case 5: // arms out like wings, banking
        Arms(p, {0, 0, -90}, {0, 0, 90}, 0, 0);
        p.euler[RunnerModel::Pelvis].z = 12 * s;
        p.euler[RunnerModel::HipL].x = -8;
        break;
    case 6: // flexing both arms
        Arms(p, {0, 0, -90}, {0, 0, 90}, 0, 0);
        p.euler[RunnerModel::ElbowL].z = -100 - 10 * s;
        p.euler[RunnerModel::ElbowR].z = 100 + 10 * s;
        p.euler[RunnerModel::HipL].z = -10;
        p.euler[RunnerModel::HipR].z = 10;
        break;
    case 7: // pointing ahead and up, the other fist on the chest
        Arms(p, {-60, 0, -20}, {-135, 0, 0}, -120, 0);
        p.euler[RunnerModel::Head].x = -18;
        p.euler[RunnerModel::HipR].x = -20;
        p.euler[RunnerModel::KneeR].x = 20;
        break;
    case 8: // down on one knee, arms high
        p.euler[RunnerModel::HipL].x = -90;
        p.euler[RunnerModel::KneeL].x = 90;
        p.euler[RunnerModel::HipR].x = 15;
        p.euler[RunnerModel::KneeR].x = 95;
        Arms(p, {0, 0, -160}, {0, 0, 160}, 0, 0);
        // Brings the kneeling leg down to the floor: the right knee is at 0.91 - 0.46 * cos 15,
        // about 0.47, and lowering by 0.38 leaves it near 0.09, about half the leg's width.
        // Changing the hip angle or thigh length means changing this too.
        p.lift = -0.38f;
        break;
    case 9: // star jumps
        Arms(p, {0, 0, -140 - 20 * s}, {0, 0, 140 + 20 * s}, 0, 0);
        p.euler[RunnerModel::HipL].z = -25;
        p.euler[RunnerModel::HipR].z = 25;
        p.lift = 0.3f * std::fabs(std::sin(t * TwoPi));
        break;
    default: // a deep bow
        p.euler[RunnerModel::Chest].x = 50 + 5 * s;
        p.euler[RunnerModel::Head].x = 10;
        Arms(p, {-40, 0, 0}, {25, 0, 0}, -100, 0);
        break;
    }
}

// Timed in seconds, so the drop takes 0.45 s whatever the length of the animator's state; half
// way, at 0.225 s, the body is at 43 degrees. Afterwards the body stays down while the arms go on
// flailing, about four swings a second.
void Fall(Pose& p, float seconds, bool onBack) {
    const float down = Phase(seconds, 0, 0.45f);
    p.euler[RunnerModel::Root].x = (onBack ? -86 : 86) * down;
    const float flail = std::sin(seconds * 25);
    Arms(p, {-60 * down, 0, -70 - 20 * flail}, {-60 * down, 0, 70 + 20 * flail}, -30, -30);
    p.euler[RunnerModel::KneeL].x = 30 * down;
    p.euler[RunnerModel::KneeR].x = 10 * down;
    // The figure tips about its soles, which would put its middle line at sole level once flat.
    // The lift of 0.15 is close to half the torso's depth (0.5 * 0.62 / 2) and keeps the body from
    // lying half in the floor.
    p.lift = 0.15f * down;
}

// Face down: push up on the arms, draw the knees in, stand.
void GetUpProne(Pose& p, float t) {
    // Three phases end to end. It begins at the tilt and lift where Fall ends, 86 degrees and
    // 0.15, so the body doesn't jump between the two; each bend carries a factor of 1 - stand, so
    // the legs and chest are straight at the end.
    const float push = Phase(t, 0, 0.3f), kneel = Phase(t, 0.3f, 0.65f), stand = Phase(t, 0.65f, 1);
    // The tilt goes from 86 to 70 by t = 0.3, to 35 by 0.65 when kneel is complete and gives
    // weight 0.5, and to 0 at 1.
    p.euler[RunnerModel::Root].x = Lerp(Lerp(86, 70, push), 0, Lerp(kneel * 0.5f, 1, stand));
    const float reach = Lerp(-90, -20, stand);
    Arms(p, {reach, 0, -15}, {reach, 0, 15}, Lerp(-90, -10, push), Lerp(-90, -10, push));
    const float hip = -95 * kneel * (1 - stand);
    p.euler[RunnerModel::HipL].x = hip;
    p.euler[RunnerModel::HipR].x = hip * 0.6f;
    p.euler[RunnerModel::KneeL].x = 120 * kneel * (1 - stand);
    p.euler[RunnerModel::KneeR].x = 120 * kneel * (1 - stand);
    p.euler[RunnerModel::Chest].x = 20 * kneel * (1 - stand);
    p.lift = 0.15f * (1 - stand);
}

// On the back: sit up, tuck the legs, stand.
void GetUpSupine(Pose& p, float t) {
    // The windows overlap, so the legs start to tuck before the body has quite sat up and it
    // starts to stand before they are fully drawn in. Starts from Fall's -86 degrees and, like the
    // prone version, fades its bends out with stand.
    const float sit = Phase(t, 0, 0.4f), tuck = Phase(t, 0.35f, 0.7f), stand = Phase(t, 0.65f, 1);
    p.euler[RunnerModel::Root].x = Lerp(-86, 0, Lerp(tuck * 0.4f, 1, stand));
    p.euler[RunnerModel::Chest].x = 75 * sit * (1 - stand);
    Arms(p, {Lerp(30, -50, sit) * (1 - stand), 0, -20}, {Lerp(30, -50, sit) * (1 - stand), 0, 20}, -20, -20);
    const float hip = -100 * tuck * (1 - stand);
    p.euler[RunnerModel::HipL].x = hip;
    p.euler[RunnerModel::HipR].x = hip;
    p.euler[RunnerModel::KneeL].x = 130 * tuck * (1 - stand);
    p.euler[RunnerModel::KneeR].x = 130 * tuck * (1 - stand);
    p.lift = 0.15f * (1 - stand);
}

// The lane character's moves. A push leans into the cube with both arms out, legs still driving.
void PushPose(Pose& p, float t) {
    // Must come first: it writes the whole running pose and the lines below replace its arms,
    // chest lean and head tilt, keeping its legs, twist and bounce. Two strides fit in a cycle,
    // each at the swing of speed 3, however fast the body really moves.
    Run(p, t * 2, 3.0f); // short, strong strides
    Arms(p, {-80, 0, -12}, {-80, 0, 12}, -25, -25);
    p.euler[RunnerModel::Chest].x = 28;
    p.euler[RunnerModel::Head].x = -20;
}

// A tuck at the top of an arc.
void Jump(Pose& p, float t) {
    // Takes unwrapped time: past 1 the clamp holds the landed end of the arc, where a wrapped
    // cycle would jump again. At 0.5 the figure is 1.1 up with hips at -70 and knees at 110.
    const float up = std::sin(host::Mathf::Clamp01(t) * host::Mathf::Pi);
    p.lift = 1.1f * up;
    p.euler[RunnerModel::HipL].x = p.euler[RunnerModel::HipR].x = -70 * up;
    p.euler[RunnerModel::KneeL].x = p.euler[RunnerModel::KneeR].x = 110 * up;
    Arms(p, {-40 * up, 0, -60 * up}, {-40 * up, 0, 60 * up}, -60, -60);
}

// One turn about the figure's own axis, arms out.
void SpinPose(Pose& p, float t) {
    p.euler[RunnerModel::Root].y = 360 * Smooth(t);
    Arms(p, {0, 0, -80}, {0, 0, 80}, -10, -10);
    p.lift = 0.15f * std::sin(host::Mathf::Clamp01(t) * host::Mathf::Pi);
}

// Both arms waving overhead, hips swaying.
void Dance(Pose& p, float t) {
    const float s = std::sin(t * TwoPi), s2 = std::sin(t * TwoPi * 2);
    // Both shoulders get the same -25 * s, so the arms sway to one side together rather than
    // opening and closing. The elbows work against each other at twice that rate.
    Arms(p, {0, 0, -140 - 25 * s}, {0, 0, 140 - 25 * s}, -30 * s2, 30 * s2);
    p.euler[RunnerModel::Pelvis].z = 10 * s;
    p.euler[RunnerModel::Chest].z = -8 * s;
    p.euler[RunnerModel::Head].z = 6 * s;
    p.euler[RunnerModel::KneeL].x = 20 * std::fmax(0.0f, s);
    p.euler[RunnerModel::KneeR].x = 20 * std::fmax(0.0f, -s);
    p.lift = -0.04f * std::fabs(s);
}

// Flung forward over the edge, arms reaching.
void Death(Pose& p, float seconds) {
    // Runs in seconds like Fall and then holds: after 0.35 s nothing here changes. The root is not
    // tipped, so any fall of the whole body has to come from the object itself.
    const float down = Phase(seconds, 0, 0.35f);
    Arms(p, {-150 * down, 0, -30}, {-150 * down, 0, 30}, -10, -10);
    p.euler[RunnerModel::Chest].x = 25 * down;
    p.euler[RunnerModel::HipL].x = 20 * down;
    p.euler[RunnerModel::HipR].x = -25 * down;
    p.euler[RunnerModel::KneeL].x = p.euler[RunnerModel::KneeR].x = 45 * down;
}

// A bare, unscaled node. Joints are made with this and shapes hung under them, because a stretched
// shape's scale would pass on to whatever was parented to it.
host::GameObject& Part(host::Scene& scene, const char* name, host::Transform& parent, Vector3 at) {
    host::GameObject& o = scene.CreateGameObject(name, &parent);
    o.GetTransform().SetLocalPosition(at);
    return o;
}

// The figure's parts are a few dozen pixels across: cut coarser than the level's shapes.
host::GameObject& Shape(host::Scene& scene, const char* name, host::Transform& parent,
                        host::PrimitiveType type, Vector3 at, Vector3 scale,
                        const std::shared_ptr<host::Material>& material,
                        host::PrimitiveDetail detail = host::PrimitiveDetail::Coarse) {
    host::GameObject& o = Part(scene, name, parent, at);
    o.GetTransform().SetLocalScale(scale);
    o.AddComponent<host::MeshFilter>(host::PrimitiveMesh::Get(type, detail));
    o.AddComponent<host::MeshRenderer>(material);
    return o;
}

// A ring of dashes at radius 0.5 (the unit disc's rim), flat on y = 0, in one mesh.
std::shared_ptr<host::Mesh> DashedRim() {
    // Built on the first call and shared by every zone afterwards, so a change to the mesh would
    // show on all of them.
    static const std::shared_ptr<host::Mesh> mesh = [] {
        constexpr int Dashes = 28;
        constexpr float Outer = 0.5f, Inner = 0.485f;
        auto m = host::Mesh::Create("Zone Rim");
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        for (int i = 0; i < Dashes; ++i) {
            const float a0 = TwoPi * static_cast<float>(i) / Dashes;
            // Each of the 28 steps spans about 12.9 degrees: a dash of 7.7, then a gap of 5.1.
            const float a1 = a0 + TwoPi / Dashes * 0.6f; // a dash, then a gap
            const int base = static_cast<int>(vertices.size());
            for (float a : {a0, a1})
                for (float r : {Inner, Outer})
                    vertices.push_back({r * std::sin(a), 0, r * std::cos(a)});
            // Vertices went in as inner and outer at a0, then inner and outer at a1. Both
            // triangles wind the same way, so the dash faces one side only; reordering the loops
            // above would twist or flip it.
            triangles.insert(triangles.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        }
        m->SetVertices(vertices);
        m->SetTriangles(std::move(triangles));
        m->RecalculateNormals();
        return m;
    }();
    return mesh;
}

} // namespace

Pose RunnerModel::Evaluate(Kind kind, const PoseInput& in) {
    Pose p;
    // Fraction of the current loop: 2.3 becomes 0.3. Looping poses take this; moves that play once
    // take the unwrapped time, clamped, so that they hold their last frame instead of starting
    // over.
    const float cycle = in.normalizedTime - std::floor(in.normalizedTime);
    const bool monster = kind == Kind::Monster;
    if (monster) {
        if (in.state == "Walk")
            MonsterWalk(p, cycle);
        else
            Idle(p, cycle, true);
    } else if (in.state == "Run") {
        Run(p, cycle, in.speed);
    } else if (in.state == "Pose" && in.victoryPose >= 1) {
        // A "Pose" state with a number below 1 doesn't get here and ends up in the idle at the
        // bottom, as does any state name not listed.
        Victory(p, in.victoryPose, cycle);
    } else if (in.state == "Fall") {
        Fall(p, in.seconds, in.onBack);
    } else if (in.state == "GetUpProne") {
        GetUpProne(p, host::Mathf::Clamp01(in.normalizedTime));
    } else if (in.state == "GetUpSupine") {
        GetUpSupine(p, host::Mathf::Clamp01(in.normalizedTime));
    } else if (in.state == "Push") {
        PushPose(p, cycle);
    } else if (in.state == "Jump") {
        Jump(p, in.normalizedTime);
    } else if (in.state == "Spin") {
        SpinPose(p, host::Mathf::Clamp01(in.normalizedTime));
    } else if (in.state == "Dance") {
        Dance(p, cycle);
    } else if (in.state == "Death") {
        Death(p, in.seconds);
    } else {
        Idle(p, cycle, false);
    }
    return p;
}

// Mixes each axis as a plain number: -40 and 20 at weight 0.25 give -25. Weight 0 is from, 1 is
// to, and it is not clamped here.
Pose RunnerModel::Blend(const Pose& from, const Pose& to, float weight) {
    Pose p;
    for (size_t j = 0; j < JointCount; ++j)
        p.euler[j] = from.euler[j] + (to.euler[j] - from.euler[j]) * weight;
    p.lift = Lerp(from.lift, to.lift, weight);
    return p;
}

void RunnerModel::Build() {
    // OnCreate calls this even on a copy that already carries a figure; without the check that
    // copy would get a second one.
    if (IsBuilt()) return;
    host::Scene& scene = GetScene();
    const bool monster = _kind == Kind::Monster;
    const Dims& d = monster ? MonsterDims : RunnerDims;
    auto body = host::Material::Create("Body", host::MaterialKind::Lit, _bodyColor);
    // Kept so that SetBodyColor can recolour the torso, arms and cap through this one material; on
    // a monster it also covers the head.
    _bodyMaterial = body;
    auto limb = host::Material::Create("Limb", host::MaterialKind::Lit, _limbColor);
    auto skin = host::Material::Create("Skin", host::MaterialKind::Lit, _skinColor);
    // The monster's eyes glow red: unlit, they read in shade too.
    auto dark =
        host::Material::Create("Eyes", host::MaterialKind::Unlit,
                               monster ? host::Color::FromHex(0xff2d2d) : host::Color::FromHex(0x1d2230));
    auto bone = host::Material::Create("Bone", host::MaterialKind::Lit, host::Color::FromHex(0xf2e6c9));

    host::Transform& self = GetTransform();
    // Its origin is at the soles, so tilting the root tips the figure about its feet. The scale
    // here enlarges every offset below: the monster's pelvis at 0.9 stands 1.53 up. _footHeight is
    // outside that scale.
    host::Transform& root = Part(scene, "Figure", self, {0, _footHeight, 0}).GetTransform();
    root.SetLocalScale({d.scale, d.scale, d.scale});
    host::Transform& pelvis = Part(scene, "Pelvis", root, {0, d.pelvisHeight, 0}).GetTransform();
    Shape(scene, "Hips", pelvis, host::PrimitiveType::Box, {0, -0.02f, 0},
          {d.torsoWidth * 0.8f, 0.16f, 0.26f}, limb);
    // The chest hangs on the pelvis and the head and arms on the chest, so a bend carries
    // everything above it, while the legs, also on the pelvis, don't follow the chest.
    host::Transform& chest = Part(scene, "Chest", pelvis, {0, 0.04f, 0}).GetTransform();
    Shape(scene, "Torso", chest, host::PrimitiveType::Capsule, {0, d.torso / 2, 0},
          {d.torsoWidth, d.torso / 2, d.torsoWidth * 0.62f}, body);
    host::Transform& head = Part(scene, "Neck", chest, {0, d.torso + 0.04f, 0}).GetTransform();
    Shape(scene, "Head", head, host::PrimitiveType::Sphere, {0, d.head / 2, 0}, {d.head, d.head, d.head},
          monster ? body : skin);
    // Eyes show where the figure faces.
    Shape(scene, "Eye L", head, host::PrimitiveType::Sphere, {-0.08f, d.head * 0.58f, d.head * 0.44f},
          {0.07f, 0.09f, 0.05f}, dark, host::PrimitiveDetail::Rough);
    Shape(scene, "Eye R", head, host::PrimitiveType::Sphere, {0.08f, d.head * 0.58f, d.head * 0.44f},
          {0.07f, 0.09f, 0.05f}, dark, host::PrimitiveDetail::Rough);
    if (monster) {
        // Bone horns, a jaw of teeth and spines down the back: a silhouette no runner has.
        for (float side : {-1.0f, 1.0f}) {
            host::GameObject& horn = Shape(scene, "Horn", head, host::PrimitiveType::Capsule,
                                           {side * 0.24f, d.head * 0.98f, 0}, {0.09f, 0.2f, 0.09f}, bone);
            // The sign of side leans each horn outward, 35 degrees from upright, and the -15 tips
            // both back.
            horn.GetTransform().SetLocalRotation(host::Quaternion::Euler(-15, 0, -side * 35));
        }
        Shape(scene, "Jaw", head, host::PrimitiveType::Box, {0, d.head * 0.22f, d.head * 0.42f},
              {d.head * 0.62f, 0.1f, 0.12f}, limb);
        for (float x : {-0.12f, 0.0f, 0.12f}) {
            host::GameObject& tooth = Shape(scene, "Tooth", head, host::PrimitiveType::Box,
                                            {x, d.head * 0.3f, d.head * 0.5f}, {0.06f, 0.06f, 0.06f}, bone);
            tooth.GetTransform().SetLocalRotation(host::Quaternion::Euler(0, 0, 45));
        }
        for (int i = 0; i < 3; ++i) {
            const float y = d.torso * (0.3f + 0.28f * static_cast<float>(i));
            // Three spines at 0.3, 0.58 and 0.86 of the torso's height, on its back surface. The
            // 45 degree turn about x makes an edge of each box point backward.
            host::GameObject& spine = Shape(scene, "Spine", chest, host::PrimitiveType::Box,
                                            {0, y, -d.torsoWidth * 0.32f}, {0.05f, 0.16f, 0.16f}, bone);
            spine.GetTransform().SetLocalRotation(host::Quaternion::Euler(45, 0, 0));
        }
    } else {
        // A cap with a peak, in the body colour, so runners read apart from above.
        Shape(scene, "Cap", head, host::PrimitiveType::Sphere, {0, d.head * 0.72f, -0.01f},
              {d.head * 1.04f, d.head * 0.6f, d.head * 1.04f}, body);
        Shape(scene, "Peak", head, host::PrimitiveType::Box, {0, d.head * 0.74f, d.head * 0.5f},
              {d.head * 0.7f, 0.04f, 0.2f}, body);
    }

    // Both joints pivot at their top: a segment's capsule is centred half a length below and the
    // next joint sits a full length below, so zero angles mean a limb hanging straight down. The
    // lower joint is a child of the upper and follows its swing. The poses find the joints by the
    // two indices, not by name, so a swapped pair would bend the wrong limb.
    auto limbJoint = [&](const char* joint, const char* upper, const char* lowerJoint, const char* lower,
                         host::Transform& parent, Vector3 at, float upperLength, float lowerLength,
                         float width, const std::shared_ptr<host::Material>& upperMaterial,
                         const std::shared_ptr<host::Material>& endMaterial, Joint j1, Joint j2) {
        host::Transform& a = Part(scene, joint, parent, at).GetTransform();
        Shape(scene, upper, a, host::PrimitiveType::Capsule, {0, -upperLength / 2, 0},
              {width, upperLength / 2 + width / 4, width}, upperMaterial);
        host::Transform& b = Part(scene, lowerJoint, a, {0, -upperLength, 0}).GetTransform();
        Shape(scene, lower, b, host::PrimitiveType::Capsule, {0, -lowerLength / 2, 0},
              {width * 0.9f, lowerLength / 2 + width / 4, width * 0.9f}, upperMaterial);
        Shape(scene, "End", b, host::PrimitiveType::Sphere, {0, -lowerLength, 0.02f},
              {width * 1.3f, width * 1.1f, width * 1.6f}, endMaterial);
        _joints[j1] = &a;
        _joints[j2] = &b;
    };
    const float shoulderY = d.torso * 0.86f;
    // For the monster, dark is the unlit red of its eyes, so its hands glow too, and so do its
    // feet, which take the same material below.
    limbJoint("Shoulder L", "Upper Arm L", "Elbow L", "Lower Arm L", chest, {-d.shoulderX, shoulderY, 0},
              d.upperArm, d.lowerArm, d.armWidth, body, monster ? dark : skin, ShoulderL, ElbowL);
    limbJoint("Shoulder R", "Upper Arm R", "Elbow R", "Lower Arm R", chest, {d.shoulderX, shoulderY, 0},
              d.upperArm, d.lowerArm, d.armWidth, body, monster ? dark : skin, ShoulderR, ElbowR);
    limbJoint("Hip L", "Thigh L", "Knee L", "Shin L", pelvis, {-d.hipX, -0.04f, 0}, d.thigh, d.shin,
              d.legWidth, limb, dark, HipL, KneeL);
    limbJoint("Hip R", "Thigh R", "Knee R", "Shin R", pelvis, {d.hipX, -0.04f, 0}, d.thigh, d.shin,
              d.legWidth, limb, dark, HipR, KneeR);
    // IsBuilt looks at this entry alone, so it is set once the limbs are in place.
    _joints[Root] = &root;
    _joints[Pelvis] = &pelvis;
    _joints[Chest] = &chest;
    _joints[Head] = &head;

    if (_showRing) {
        auto ring = host::Material::Create("Ring", host::MaterialKind::Unlit, _ringColor);
        // Parented to this object and not to the figure's root, so the ring stays flat at sole
        // level while the figure jumps, tips or falls.
        host::GameObject& r =
            Shape(scene, "Ring", self, host::PrimitiveType::Cylinder, {0, _footHeight + 0.02f, 0},
                  {1.5f, 0.01f, 1.5f}, ring, host::PrimitiveDetail::Fine);
        auto inner =
            host::Material::Create("Ring Inner", host::MaterialKind::Unlit, host::Color::FromHex(0xf4f1ea));
        // Sits inside the ring's scale: 0.8 of 1.5 is 1.2 across, and 0.5 of the 0.01 height lifts
        // it just clear of the ring's middle. It covers the centre, leaving a coloured band at the
        // edge.
        Shape(scene, "Ring Inner", r.GetTransform(), host::PrimitiveType::Cylinder, {0, 0.5f, 0},
              {0.8f, 1, 0.8f}, inner, host::PrimitiveDetail::Fine);
        _ring = &r.GetTransform();
    }
    if (monster) {
        // The zone reads as a zone: a faint fill under a dashed red rim, one mesh each, scaled to
        // the zone's radius.
        auto zone =
            host::Material::Create("Zone", host::MaterialKind::Transparent, {0.85f, 0.12f, 0.2f, 0.09f});
        // Size 1 is a placeholder that UpdatePose replaces each frame. The rim is its child, so
        // one scale sizes both.
        host::GameObject& z =
            Shape(scene, "Zone Disc", self, host::PrimitiveType::Disc, {0, _footHeight + 0.035f, 0},
                  {1, 1, 1}, zone, host::PrimitiveDetail::Fine);
        _zoneDisc = &z.GetTransform();
        host::GameObject& rim = Part(scene, "Zone Rim", z.GetTransform(), {0, 0.004f, 0});
        rim.AddComponent<host::MeshFilter>(DashedRim());
        rim.AddComponent<host::MeshRenderer>(
            host::Material::Create("Zone Rim", host::MaterialKind::Unlit, host::Color::FromHex(0xe8304a)));
    }
}

void RunnerModel::SetBodyColor(host::Color color) {
    // Stored even with no material yet, so a colour set before Build is the one Build uses.
    _bodyColor = color;
    if (_bodyMaterial) _bodyMaterial->SetColor(color);
}

void RunnerModel::OnCreate() {
    if (!_animator) _animator = GetComponent<host::Animator>();
    if (!_ragdoll) _ragdoll = GetComponent<host::Ragdoll>();
    Build();
    host::Ref<Player> player = GetComponent<Player>();
    // The figure is built by now; without a Player there is nobody to play the sounds, so no
    // listeners are added.
    if (!player) return;
    // Copies get their own listeners: those of a template belong to it.
    if (host::Animator* animator = _animator.Get())
        _animatorListener = animator->AddEventListener([player](std::string_view event) {
            // The listener holds a reference and looks the player up at each event, since the
            // player may be gone by then.
            Player* p = player.Get();
            if (!p) return;
            if (event == "PlayFootSound")
                p->PlayFootSound();
            else if (event == "UnmuteSound")
                p->UnmuteSound();
        });
    if (host::Ragdoll* ragdoll = _ragdoll.Get())
        _ragdollListener = ragdoll->AddHitListener([player](float) {
            if (Player* p = player.Get()) p->PlayHitSound();
        });
}

// A listener number of 0 means none was added. The animator and ragdoll are looked up again
// because either may have gone first; one that lives on must stop forwarding events for this
// component.
void RunnerModel::OnDestroy() {
    if (host::Animator* animator = _animator.Get(); animator && _animatorListener)
        animator->RemoveEventListener(_animatorListener);
    if (host::Ragdoll* ragdoll = _ragdoll.Get(); ragdoll && _ragdollListener)
        ragdoll->RemoveListener(_ragdollListener);
}

void RunnerModel::OnEnable() {
    // Otherwise the way back to the start would count as one frame's movement: 4 units in 0.02 s
    // reads as 200 a second, and UpdatePose discards only jumps of 5 or more.
    _hasLast = false; // a runner brought back at its start did not run there
    _speed = 0;
}

void RunnerModel::OnLateUpdate() {
    UpdatePose();
}

void RunnerModel::UpdatePose() {
    const Vector3 position = GetTransform().Position();
    const float dt = host::Time::DeltaTime();
    // With no time passed there is nothing to divide by; speed and last position stay as they
    // were.
    if (dt > 0) {
        const float moved = _hasLast ? host::Vector3::Distance(position, _lastPosition) : 0;
        // A teleport is no sprint.
        const float now = moved < 5 ? moved / dt : 0;
        // Closes a share of the gap each frame: at 0.02 s it is 20 percent, so from rest towards 5
        // the speed goes 1, then 1.8. From 0.1 s up the clamp takes the new speed outright instead
        // of overshooting.
        _speed += (now - _speed) * host::Mathf::Clamp01(dt * 10);
        _lastPosition = position;
        _hasLast = true;
    }
    if (host::Transform* disc = _zoneDisc.Get()) {
        const host::SphereCollider* zone = _zone.Get();
        const float r = zone ? zone->WorldRadius() : 0;
        // The disc is 0.5 in radius at scale 1, hence twice the zone's radius; without a zone it
        // shrinks to nothing. This is a local scale, so it matches the world radius while this
        // object itself is unscaled.
        disc->SetLocalScale({2 * r, 1, 2 * r});
    }
    const host::Animator* animator = _animator.Get();
    // Comes after the speed and the zone, which are kept up to date even when there is nothing to
    // pose.
    if (!animator || !IsBuilt()) return;
    const host::Ragdoll* ragdoll = _ragdoll.Get();
    PoseInput in;
    in.state = animator->CurrentStateName();
    in.normalizedTime = animator->CurrentStateNormalizedTime();
    in.seconds = animator->CurrentStateSeconds();
    in.speed = _speed;
    // Only a pose reads it: the lane character's controller has no such parameter.
    in.victoryPose = _kind == Kind::Runner && in.state == "Pose" ? animator->GetInteger("VictoryPose") : -1;
    in.onBack = ragdoll && ragdoll->LiesOnBack();
    Pose pose = Evaluate(_kind, in);
    if (animator->IsInTransition()) {
        // The outgoing state is evaluated afresh with its own time but this frame's speed and
        // lying side, so it keeps moving while it fades out.
        PoseInput before = in;
        before.state = animator->PreviousStateName();
        before.normalizedTime = animator->PreviousStateNormalizedTime();
        before.seconds = before.normalizedTime; // only the fall reads seconds, and its cycle is 1 s
        pose = Blend(Evaluate(_kind, before), pose, animator->BlendWeight());
    }
    Apply(pose);
}

void RunnerModel::Apply(const Pose& pose) {
    // Compares bits, not values: 0 and -0 count as different, which costs no more than one
    // needless write.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    Applied& applied = *_applied;
    for (size_t j = 0; j < JointCount; ++j) {
        host::Transform* t = _joints[j].Get();
        if (!t) continue;
        // The same angles give the same rotation, to the bit, unless something else turned it.
        if (applied.set[j] && same(applied.euler[j], pose.euler[j]) &&
            same(applied.rotation[j], t->LocalRotation()))
            continue;
        t->SetLocalRotation(host::Quaternion::Euler(pose.euler[j]));
        applied.euler[j] = pose.euler[j];
        // Read back from the transform rather than kept from the calculation, so next frame's
        // comparison is against what the transform really holds.
        applied.rotation[j] = t->LocalRotation();
        applied.set[j] = true;
    }
    if (host::Transform* root = _joints[Root].Get()) {
        // The lift is added in this object's space, outside the figure's scale, so 0.04 is 0.04
        // for the monster as well.
        const Vector3 at{0, _footHeight + pose.lift, 0};
        if (!same(root->LocalPosition(), at)) root->SetLocalPosition(at);
    }
}
