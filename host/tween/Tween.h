#pragma once
// Tweens: a value animated from where it is to a target over a duration along an easing curve.
//
//   Tween::LocalMoveX(fist, -maxLeft, speed).OnComplete([this] { PunchBack(); });
//   co_await Tween::Scale(text, 1.0f, 0.8f);                  // in a Routine: waits for the end
//   Tween::To([&] { return group.Alpha(); }, [&](float a) { group.SetAlpha(a); }, 0.0f, 0.5f)
//       .SetRealTime().SetLink(group);                         // runs while the game is frozen
//
// Tweens advance in the frame's Tweens phase, after OnUpdate and the routines. One made during a
// frame starts with the next frame; its start value is read then (after its delay), unless From
// gives one. A game-time tween stands still while the time scale is 0; a real-time one does not.
// A tween on a transform, or linked to an object, ends quietly (no completion call) once that is
// destroyed. The default easing is Easing::Default (quadratic ease-out).
//
// A Tween is a handle: copies name the same tween; a handle of a tween that has ended, or a
// default-made one, does nothing and reads as inactive.

#include "host/core/Math.h"
#include "host/core/Routine.h"
#include "host/tween/Easing.h"

#include <cstdint>
#include <functional>

namespace host {

class Object;
class Transform;

enum class LoopType : uint8_t {
    Restart, // each cycle starts again from the start value
    Yoyo,    // every other cycle runs back (there and back)
};

class Tween {
public:
    Tween() = default;

    // --- Making tweens. ---
    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    // Local scale; the float form scales all three axes to the same value.
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);
    // Rotations take the shorter way round.
    static Tween Rotate(Transform& t, Quaternion to, float duration);
    static Tween LocalRotate(Transform& t, Quaternion to, float duration);
    static Tween LocalRotate(Transform& t, Vector3 eulerDegrees, float duration);
    // Any value through a getter (read at the start) and a setter: a group's alpha, a colour.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                    float duration);
    // A value with a given start, handed to the setter at every frame.
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter);

    // Ends the tweens of this transform (or of this link object). With `complete` they jump to
    // their end values and their completion callbacks run. Returns how many were ended.
    static int KillTweensOf(const Object& target, bool complete = false);

    // --- Settings (a handle of an ended tween ignores them). ---
    Tween& SetEase(Ease ease);
    // Number of cycles; -1 repeats without end (0 counts as 1). Yoyo with 2 cycles goes there and
    // back once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Real time: advances on the unscaled frame time, also while the game is frozen.
    Tween& SetRealTime(bool realTime = true);
    // Runs once, when the last cycle ends (not when killed without `complete`). It may start tweens.
    Tween& OnComplete(std::function<void()> callback);
    // The tween ends quietly once this object (a component or a scene object) is destroyed.
    Tween& SetLink(const Object& object);
    // Start value in place of the one read at the start.
    Tween& From(float from);
    Tween& From(Vector3 from);
    Tween& From(Color from);
    Tween& From(Quaternion from);

    // --- Control. ---
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Started, not finished, not killed (paused tweens are active).
    bool IsActive() const;
    bool IsPlaying() const;
    float Duration() const;
    // Seconds played so far, delay excluded, over all cycles.
    float Elapsed() const;
    int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween&) const = default;

    // `co_await tween;` in a Routine resumes once the tween has finished or been killed (at once
    // when it already has), in the routine step of a later frame.
    struct Awaiter {
        uint32_t slot;
        uint32_t generation;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{_slot, _generation}; }

private:
    friend class TweenSystem;
    friend struct TweenAccess;
    Tween(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}

    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

} // namespace host
