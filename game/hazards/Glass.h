#pragma once
// A glass pane that shatters when a runner runs into it. The Glass object is the whole pane: its
// trigger collider and its renderer are on while it is whole. Its shards are rigid bodies under one
// shard group (the parent of the first shard), inactive while the pane is whole; `_obstacle` stands
// for the whole pane in the level and goes 0.3 s after the break. The start screen restores every
// pane of LevelManager.Glasses with ResetVariables.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

#include <vector>

namespace host {
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
} // namespace host

class Glass : public host::Component {
public:
    // Set in the scene.
    std::vector<host::Ref<host::Rigidbody>> _glasses; // the shards
    float _force = 0;                                 // explosion force on each shard
    float _radius = 0;                                // explosion radius
    float _upwardsModifier = 0;                       // kept for the designers; the explosion lifts nothing
    host::Ref<host::GameObject> _obstacle;
    // Recorded on creation, in the order of `_glasses`: the shards' local poses. The rotations are
    // kept too, so that a pane standing at an angle breaks the same way every time.
    std::vector<host::Vector3> _startPos;
    std::vector<host::Quaternion> _startRot;

    // Begins the restore (DelayForAwake): 0.1 s later the pane is whole again.
    void ResetVariables();
    // Breaks the pane as a runner at `centre` does: sound, haptic, shards blown from there. A
    // broken pane, or one without shards, ignores it.
    void Break(host::Vector3 centre);
    bool IsBroken() const { return _run->broken; }
    // The parent of the first shard; none without shards.
    host::GameObject* ShardGroup() const;

protected:
    void OnCreate() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    host::Routine Delay();
    host::Routine DelayForAwake();
    void SetPaneShown(bool shown);

    struct Run {
        host::RoutineHandle delay; // the pending switch-off of `_obstacle`
        bool broken = false;
    };
    host::Fresh<Run> _run;
};
