#pragma once
// Frames the following camera so that the in-level screen and the followed runner are both in the
// picture wherever the runner stands, in any aspect. Each frame it finds the pose nearest the
// designers' one (the follower's offset and `pitch`) that keeps the screen's face, the runner and
// the floor round it inside the picture, away from its edges and clear of the interface at the top:
// first by turning the pitch, then by sliding sideways, and only then by backing away (level, the
// way the camera looks). The follower glides to the new offset; the pitch follows at its rate.
// The camera keeps its heading, so the joystick's up stays the picture's up.
//
// On the camera, after its Follower (both run after the frame's updates; this one sets the offset
// the follower aims at from the next frame on and turns the camera where the follower put it).

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <array>
#include <cstdint>
#include <vector>

namespace host {
class Camera;
class RectTransform;
class Transform;
} // namespace host
class Follower;

class FollowFraming final : public host::Component {
public:
    host::Ref<Follower> follower;      // moves the camera; its Target is the runner
    host::Ref<host::Transform> screen; // a unit box scaled to the screen: its face towards -z is kept
    // Interface elements at the top of the picture (with their children) the screen stays clear of:
    // below the lowest of them, or between the ones at the left and the ones at the right.
    std::vector<host::Ref<host::RectTransform>> overlay;
    host::Vector3 offset;   // from the runner, when nothing needs more room
    float pitch = 0;        // degrees down, when nothing needs another
    float heading = 0;      // degrees about y; kept
    float targetHeight = 2; // metres: the runner's head above its feet
    float floorAround = 2;  // metres of floor round the runner kept in the picture
    float margin = 0.04f;   // share of the picture's half width and height kept clear at its edges
    float maxPullBack = 40; // metres the camera may back away from the offset

    struct Pose {
        host::Vector3 position;
        float pitch = 0;   // degrees down
        bool fits = false; // false: the best it could do at maxPullBack still cuts something
    };
    // The pose for a runner at `target` seen through `camera` (its angle and aspect), with the
    // interface as it is on the screen now.
    Pose Solve(host::Vector3 target, const host::Camera& camera) const;

    void OnLateUpdate() override;

private:
    // The last question and its answer, bit for bit: what it is asked from (the runner, the
    // settings, the screen, the camera and the interface's room), and the points and limits worked
    // out from that, which are often the same when the runner has barely moved.
    struct Memo {
        using Asked = std::array<uint32_t, 19 + 12>;
        using Key = std::array<uint32_t, 4 * 11 + 8 + 12>;
        bool valid = false;
        Asked asked{};
        Key key{};
        Pose pose;
    };
    mutable Memo _memo;
    // The interface's free room as last measured, with everything the measure read, bit for bit:
    // the top bar is walked every frame and seldom changes.
    struct RoomMemo {
        // A rectangle by address and identity: a new one in the old one's place is another.
        struct Kept {
            const host::RectTransform* at = nullptr;
            host::Ref<host::RectTransform> ref;
        };
        struct Node {
            const host::Transform* transform = nullptr;
            uint32_t slot = 0, generation = 0;
            int children = -1; // -1: an ancestor of an element, which it is placed and laid out by
            Kept rect;         // an element's: the first on its object; an ancestor's: its child's parent
            size_t rectAt = 0; // an element's rectangle's place among its object's components
            Kept parentRect;   // an element's rectangle's parent
            std::array<uint32_t, 10> pose{};  // local position, rotation and scale
            std::array<uint32_t, 8> layout{}; // anchors, pivot and size
            std::array<uint32_t, 2> kept{};   // where the element was last kept against its parent
        };
        bool valid = false;
        float width = 0, height = 0;
        std::vector<Kept> roots;
        std::vector<Node> nodes;
        std::array<float, 3> room{};
    };
    mutable host::Fresh<RoomMemo> _room;
    // What seldom moves, worked out again only when it has: the screen's corners in the world, and
    // the runner's points turned to the heading.
    struct Placed {
        const host::Transform* screen = nullptr;
        uint32_t slot = 0, generation = 0;
        uint64_t epoch = 0; // the poses' count when the corners were found
        std::array<host::Vector3, 4> corners;
        bool turned = false;
        std::array<uint32_t, 3> turnedFor{}; // heading, head height and floor around, bit for bit
        host::Quaternion turn;
        std::array<host::Vector3, 7> around;
        bool turnedTo = false;
        std::array<uint32_t, 2> turnedToFor{}; // the pitch now and the heading, bit for bit
        host::Quaternion rotation;
    };
    mutable host::Fresh<Placed> _placed;
    float _pitchNow = 0;
    bool _started = false;
};
