/*
 * Plays tweens from a pool of records shared by the scenes of a runtime. A factory call takes a
 * record through a scene's TweenSystem and returns a handle of slot and generation, which stops
 * resolving once the tween ends. Each frame RunPhase steps the scene's records: a step counts down
 * the delay, reads the start value, adds the time, turns it into cycle progress, eases that and
 * applies it. Ending a tween only marks its record dead; Compact later clears it and frees the
 * slot. Setters and completion callbacks may make or kill tweens in the middle of this.
 */
#include "host/tween/Tween.h"

#include "host/core/Runtime.h"

#include "host/core/Log.h"
#include "host/core/Object.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace host {

namespace {

enum class Kind : uint8_t {
    Float,
    Vector,
    Colour,
    Position,
    LocalPosition,
    LocalScale,
    Rotation,
    LocalRotation
};

// The whole state of one tween. The generation goes up when the tween ends and is the one field
// carried over when the record is reset, so old handles cannot reach the slot's next tween.
struct Record {
    uint32_t generation = 1;
    bool alive = false;
    bool started = false;
    bool paused = false;
    bool realTime = false;
    bool hasFrom = false;
    bool hasLink = false;
    Kind kind = Kind::Float;
    int8_t axis = -1; // -1: every axis
    Ease ease = Easing::Default;
    LoopType loopType = LoopType::Restart;
    int loops = 1; // -1: endless
    float duration = 0;
    float delay = 0;
    double time = 0; // played, delay excluded
    long createdFrame = 0;
    TweenSystem* system = nullptr;
    Ref<Transform> transform;
    Ref<Object> link;
    // A Float tween keeps its values in x; a one-axis tween fills only that component of toV.
    Vector3 fromV, toV;
    Color fromC, toC;
    Quaternion fromQ, toQ;
    std::function<float()> getF;
    std::function<void(float)> setF;
    std::function<Vector3()> getV;
    std::function<void(Vector3)> setV;
    std::function<Color()> getC;
    std::function<void(Color)> setC;
    std::function<void()> onComplete;
};

// One pool for every scene of the run. A deque, so that a record stays where it is while a
// callback of it runs and makes new tweens. Slot 0 is never used: a default handle names nothing.
struct TweenRecords {
    std::deque<Record> records = std::deque<Record>(1);
    std::vector<uint32_t> free = [] {
        std::vector<uint32_t> v;
        v.reserve(256);
        return v;
    }();
};
// Looked up at each call, since the current runtime can change; a handle means something only in
// the runtime that made it.
TweenRecords& Pool() {
    return Runtime::Current().Part<TweenRecords>();
}
std::deque<Record>& Records() {
    return Pool().records;
}
std::vector<uint32_t>& FreeSlots() {
    return Pool().free;
}

// Null for an empty handle, an ended tween or a reused slot. A handle (5, 1) fails once its tween
// ends, as the record is then at generation 2, and the slot's next tween is (5, 2). The pointer
// outlasts new tweens, because a deque does not move its elements when it grows at the end.
Record* Resolve(uint32_t slot, uint32_t generation) {
    auto& records = Records();
    if (slot == 0 || slot >= records.size()) return nullptr;
    Record& r = records[slot];
    return r.alive && r.generation == generation ? &r : nullptr;
}

// Interpolates between unit quaternions; t may lie outside [0, 1], as overshooting curves need.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Quaternion::Dot(a, b);
    // q and -q are the same rotation, so a negative dot product means the other sign of b is
    // nearer. Flipping it takes the shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa = 1 - t, wb = t;
    // Nearly equal rotations keep the linear weights, as sin(theta) nears zero and the division
    // would lose precision. The limit of 0.9995 is a theta of about 0.032 radians, a turn of about
    // 3.6 degrees; normalising the result corrects its length.
    if (cosTheta < 0.9995f) {
        const float theta = std::acos(cosTheta);
        const float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// The transform kinds need a live transform here, so callers check for a lost target first.
Vector3 ReadVector(const Record& r) {
    Transform* t = r.transform.Get();
    switch (r.kind) {
    case Kind::Position:
        return t->Position();
    case Kind::LocalPosition:
        return t->LocalPosition();
    case Kind::LocalScale:
        return t->LocalScale();
    default:
        return r.getV ? r.getV() : Vector3{};
    }
}

void CaptureStart(Record& r) {
    // Set even when From gave the start value, because SetDelay goes by this flag.
    r.started = true;
    if (r.hasFrom) return;
    switch (r.kind) {
    case Kind::Float:
        r.fromV.x = r.getF ? r.getF() : 0.0f;
        break;
    case Kind::Colour:
        r.fromC = r.getC ? r.getC() : Color{};
        break;
    case Kind::Rotation:
        r.fromQ = r.transform->Rotation();
        break;
    case Kind::LocalRotation:
        r.fromQ = r.transform->LocalRotation();
        break;
    default:
        r.fromV = ReadVector(r);
        break;
    }
}

// Puts the value at eased progress `e`; false when the target has gone.
bool Apply(Record& r, float e) {
    // The setter kinds are handled first: they have no transform to lose, and they report success
    // even with an empty setter.
    switch (r.kind) {
    case Kind::Float:
        if (r.setF) r.setF(Mathf::LerpUnclamped(r.fromV.x, r.toV.x, e));
        return true;
    case Kind::Vector:
        if (r.setV) r.setV(Vector3::LerpUnclamped(r.fromV, r.toV, e));
        return true;
    case Kind::Colour:
        // This is from + (to - from) * e, spelt with addition and scaling. A channel going from
        // 0.2 to 1.0 at e = 0.5 gives 0.6, and an e above 1 goes past the target.
        if (r.setC) r.setC(r.fromC + (r.toC + r.fromC * -1.0f) * e);
        return true;
    default:
        break;
    }
    Transform* t = r.transform.Get();
    if (!t) return false;
    if (r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) {
        const Quaternion q = SlerpUnclamped(r.fromQ, r.toQ, e);
        if (r.kind == Kind::Rotation)
            t->SetRotation(q);
        else
            t->SetLocalRotation(q);
        return true;
    }
    Vector3 v = Vector3::LerpUnclamped(r.fromV, r.toV, e);
    if (r.axis >= 0) {
        // One axis only: the others keep whatever else moves them.
        const float a = v[r.axis];
        // The live vector is read again at each step. With the transform at (3, 5, 0) and an x
        // value of 4, (4, 5, 0) is written, so MoveX and MoveY can run together on one transform.
        v = ReadVector(r);
        v[r.axis] = a;
    }
    switch (r.kind) {
    case Kind::Position:
        t->SetPosition(v);
        break;
    case Kind::LocalPosition:
        t->SetLocalPosition(v);
        break;
    case Kind::LocalScale:
        t->SetLocalScale(v);
        break;
    default:
        break;
    }
    return true;
}

bool TargetGone(const Record& r) {
    // The flag tells a link whose object has gone from a link that was never set.
    if (r.hasLink && r.link.IsNull()) return true;
    // Setter tweens never hold a transform, so their empty reference must not count as a lost
    // target.
    const bool onTransform = r.kind != Kind::Float && r.kind != Kind::Vector && r.kind != Kind::Colour;
    return onTransform && r.transform.IsNull();
}

// Progress within the current cycle for a played time; `done` once the last cycle has ended.
float Progress(const Record& r, double time, bool& done) {
    done = false;
    // A zero duration ends on the first step, whatever the loop count, and never reaches the
    // division.
    if (r.duration <= 0) {
        done = true;
    } else {
        const double cycles = time / r.duration;
        // Endless tweens have loops at -1 and skip this test. With a duration of 2 and 3 loops, a
        // time of 6 gives 3 cycles and the tween is done.
        if (r.loops > 0 && cycles >= r.loops) {
            done = true;
        } else {
            const double whole = std::floor(cycles);
            float p = static_cast<float>(cycles - whole);
            // Odd cycles run backwards: with a duration of 1, a time of 1.25 is 0.25 into cycle 1
            // and gives 0.75. The flip comes before easing, so the way back retraces the same
            // curve.
            if (r.loopType == LoopType::Yoyo && static_cast<long long>(whole) % 2 == 1) p = 1 - p;
            return p;
        }
    }
    // The end: back at the start after an even number of yoyo cycles.
    const bool back = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
    return back ? 0.0f : 1.0f;
}

void Finish(uint32_t slot, bool callCompletion) {
    Record& r = Records()[slot];
    // The record is dead and has its new generation before the callback runs, so a handle used
    // inside the callback already reads as ended, and killing it again does nothing.
    r.alive = false;
    ++r.generation;
    // The slot returns to the pool when its system next compacts, never while a callback of it may
    // still be running; the callback leaves the record first, as it may make tweens.
    std::function<void()> done = std::move(r.onComplete);
    r.onComplete = nullptr;
    if (callCompletion && done) done();
}

void Step(uint32_t slot, float dt) {
    Record& r = Records()[slot];
    // A game-time tween gets a dt of 0 while time is frozen and stops here, before its delay or
    // start value is touched.
    if (r.paused || dt <= 0) return;
    if (TargetGone(r)) {
        Finish(slot, false);
        return;
    }
    // Time left over from the delay is played at once: a delay of 0.05 with a dt of 0.08 leaves
    // 0.03 for the tween. A delay that ends exactly on the frame leaves 0, and the start value is
    // still read and applied.
    if (r.delay > 0) {
        r.delay -= dt;
        if (r.delay > 0) return;
        dt = -r.delay;
        r.delay = 0;
    }
    // Read only after the delay, so that movement during the wait counts towards the start value.
    if (!r.started) CaptureStart(r);
    r.time += dt;
    bool done = false;
    const float p = Progress(r, r.time, done);
    // Taken before Apply, as the setter it calls can end this tween.
    const uint32_t generation = r.generation;
    if (!Apply(r, Easing::Evaluate(r.ease, p))) {
        Finish(slot, false);
        return;
    }
    // A setter may have killed its own tween.
    if (done && r.alive && r.generation == generation) Finish(slot, true);
}

} // namespace

// --- TweenSystem ---

TweenSystem::TweenSystem(Scene&) {
    _slots.reserve(128);
}

// Live tweens end here without their callbacks and get a new generation, so their handles stop
// resolving; dead ones already had theirs raised by Finish. The slots go back through the current
// runtime's pool, so the scene must be destroyed while the runtime that holds its tweens is
// current.
TweenSystem::~TweenSystem() {
    for (uint32_t slot : _slots) {
        // Resetting the record also releases the objects its callbacks captured.
        Record& r = Records()[slot];
        if (r.alive) {
            r.alive = false;
            ++r.generation;
        }
        const uint32_t generation = r.generation;
        r = Record{};
        r.generation = generation;
        FreeSlots().push_back(slot);
    }
}

// Widens the free list as well, so that many tweens ending together need not grow it. The records
// themselves are not made ahead.
void TweenSystem::Reserve(size_t tweens) {
    _slots.reserve(tweens);
    FreeSlots().reserve(tweens);
}

// Tweens that ended since the last Compact are still listed, so the list's size alone would count
// too many.
size_t TweenSystem::ActiveCount() const {
    size_t n = 0;
    for (uint32_t slot : _slots)
        if (Records()[slot].alive) ++n;
    return n;
}

Tween TweenSystem::Create() {
    uint32_t slot;
    auto& free = FreeSlots();
    // The slot freed last is used first; the pool grows only when none is free.
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(Records().size());
        Records().emplace_back();
    }
    Record& r = Records()[slot];
    // A new slot starts at generation 1, while a reused one carries on from where its last tween
    // left it.
    const uint32_t generation = r.generation;
    r = Record{};
    r.generation = generation;
    r.alive = true;
    r.system = this;
    r.createdFrame = Time::FrameCount();
    _slots.push_back(slot);
    return Tween(slot, r.generation);
}

// Runs once the pass is over, because it shifts the list that RunPhase indexes and destroys
// callbacks that must no longer be running. The remaining slots keep their order.
void TweenSystem::Compact() {
    auto& records = Records();
    std::erase_if(_slots, [&](uint32_t slot) {
        Record& r = records[slot];
        if (r.alive) return false;
        const uint32_t generation = r.generation;
        r = Record{};
        r.generation = generation;
        FreeSlots().push_back(slot);
        return true;
    });
}

void TweenSystem::RunPhase(FramePhase, Scene&) {
    const float gameDelta = Time::DeltaTime();
    const float realDelta = Time::UnscaledDeltaTime();
    const long frame = Time::FrameCount();
    // Tweens made by callbacks during this pass wait for the next frame.
    const size_t count = _slots.size();
    // Goes by index, as a callback that makes a tween appends to the list and may move its
    // storage.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t slot = _slots[i];
        const Record& r = Records()[slot];
        // Skips tweens killed earlier in this pass, and those made earlier in this same frame,
        // whose first step comes in the next one.
        if (!r.alive || r.createdFrame == frame) continue;
        Step(slot, r.realTime ? realDelta : gameDelta);
    }
    Compact();
}

// --- Tween ---

struct TweenAccess {
    static Record* Get(const Tween& t) { return Resolve(t._slot, t._generation); }
    static uint32_t Slot(const Tween& t) { return t._slot; }

    // Without a scene the caller gets an empty handle, on which the settings chained after it do
    // nothing. Callers therefore resolve the handle before they fill in the record.
    static Tween Begin(Scene* scene, Kind kind, float duration) {
        if (!scene) {
            Log::Error("A tween needs a scene to run in; none is loaded.");
            return {};
        }
        Tween t = scene->GetSystem<TweenSystem>().Create();
        Record& r = *Get(t);
        r.kind = kind;
        // A negative duration becomes 0, which finishes on the first step that plays.
        r.duration = std::max(0.0f, duration);
        return t;
    }
    static Tween OnTransform(Transform& target, Kind kind, float duration, int axis) {
        Tween t = Begin(&target.GetScene(), kind, duration);
        if (Record* r = Get(t)) {
            r->transform = Ref<Transform>(target);
            r->axis = static_cast<int8_t>(axis);
        }
        return t;
    }
    static Tween Vector(Transform& target, Kind kind, Vector3 to, float duration) {
        Tween t = OnTransform(target, kind, duration, -1);
        if (Record* r = Get(t)) r->toV = to;
        return t;
    }
    static Tween Axis(Transform& target, Kind kind, int axis, float to, float duration) {
        Tween t = OnTransform(target, kind, duration, axis);
        if (Record* r = Get(t)) r->toV[axis] = to;
        return t;
    }
    static Tween Turn(Transform& target, Kind kind, Quaternion to, float duration) {
        Tween t = OnTransform(target, kind, duration, -1);
        // The interpolation takes the dot product for a cosine, which holds only for unit
        // quaternions.
        if (Record* r = Get(t)) r->toQ = to.Normalized();
        return t;
    }
};

Tween Tween::Move(Transform& t, Vector3 to, float d) {
    return TweenAccess::Vector(t, Kind::Position, to, d);
}
// The axis number is the component index: 0, 1 and 2 for x, y and z.
Tween Tween::MoveX(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::Position, 0, to, d);
}
Tween Tween::MoveY(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::Position, 1, to, d);
}
Tween Tween::MoveZ(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::Position, 2, to, d);
}
Tween Tween::LocalMove(Transform& t, Vector3 to, float d) {
    return TweenAccess::Vector(t, Kind::LocalPosition, to, d);
}
Tween Tween::LocalMoveX(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::LocalPosition, 0, to, d);
}
Tween Tween::LocalMoveY(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::LocalPosition, 1, to, d);
}
Tween Tween::LocalMoveZ(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::LocalPosition, 2, to, d);
}
Tween Tween::Scale(Transform& t, Vector3 to, float d) {
    return TweenAccess::Vector(t, Kind::LocalScale, to, d);
}
Tween Tween::Scale(Transform& t, float to, float d) {
    return TweenAccess::Vector(t, Kind::LocalScale, Vector3{to, to, to}, d);
}
Tween Tween::ScaleX(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::LocalScale, 0, to, d);
}
Tween Tween::ScaleY(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::LocalScale, 1, to, d);
}
Tween Tween::ScaleZ(Transform& t, float to, float d) {
    return TweenAccess::Axis(t, Kind::LocalScale, 2, to, d);
}
Tween Tween::Rotate(Transform& t, Quaternion to, float d) {
    return TweenAccess::Turn(t, Kind::Rotation, to, d);
}
Tween Tween::LocalRotate(Transform& t, Quaternion to, float d) {
    return TweenAccess::Turn(t, Kind::LocalRotation, to, d);
}
// The angles become a quaternion at once, so whole turns are lost and the shorter way is taken:
// 270 degrees about one axis, from no rotation, turns 90 degrees the other way.
Tween Tween::LocalRotate(Transform& t, Vector3 eulerDegrees, float d) {
    return TweenAccess::Turn(t, Kind::LocalRotation, Quaternion::Euler(eulerDegrees), d);
}

// With no transform to name a scene, the tween runs in the current one. Nothing ties it to the
// objects its callbacks use, so SetLink is needed to end it when one of them is destroyed.
Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    Tween t = TweenAccess::Begin(Scene::Current(), Kind::Float, d);
    if (Record* r = TweenAccess::Get(t)) {
        r->getF = std::move(getter);
        r->setF = std::move(setter);
        r->toV.x = to;
    }
    return t;
}

Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float d) {
    Tween t = TweenAccess::Begin(Scene::Current(), Kind::Vector, d);
    if (Record* r = TweenAccess::Get(t)) {
        r->getV = std::move(getter);
        r->setV = std::move(setter);
        r->toV = to;
    }
    return t;
}

Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float d) {
    Tween t = TweenAccess::Begin(Scene::Current(), Kind::Colour, d);
    if (Record* r = TweenAccess::Get(t)) {
        r->getC = std::move(getter);
        r->setC = std::move(setter);
        r->toC = to;
    }
    return t;
}

Tween Tween::Value(float from, float to, float d, std::function<void(float)> setter) {
    Tween t = TweenAccess::Begin(Scene::Current(), Kind::Float, d);
    if (Record* r = TweenAccess::Get(t)) {
        r->setF = std::move(setter);
        r->fromV.x = from;
        // The start is known, so no getter is set and none is asked for.
        r->hasFrom = true;
        r->toV.x = to;
    }
    return t;
}

// Searches the whole pool, so tweens of other scenes in this runtime are found too. Given a scene
// object, it also matches tweens on that object's transform.
int Tween::KillTweensOf(const Object& target, bool complete) {
    auto& records = Records();
    int ended = 0;
    const auto* owner = dynamic_cast<const GameObject*>(&target);
    // Completion callbacks may make tweens; those are not ended here.
    const size_t count = records.size();
    for (size_t slot = 1; slot < count; ++slot) {
        Record& r = records[slot];
        // Checked on arrival at each slot, since the completion callback of an earlier tween may
        // have ended this one.
        if (!r.alive) continue;
        const Transform* t = r.transform.Get();
        // A link matches only the very object it names: a tween linked to a component is not found
        // through the component's scene object, unless its transform matches.
        const bool match =
            (t && (static_cast<const Object*>(t) == &target || owner == &t->GetGameObject())) ||
            (r.hasLink && r.link.Get() == &target);
        if (!match) continue;
        Tween(static_cast<uint32_t>(slot), r.generation).Kill(complete);
        ++ended;
    }
    return ended;
}

Tween& Tween::SetEase(Ease ease) {
    if (Record* r = TweenAccess::Get(*this)) r->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Record* r = TweenAccess::Get(*this)) {
        // Any negative count becomes -1 and 0 becomes 1, so Progress sees either -1 or a positive
        // number.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

// Has no effect once the start value has been read. During the wait it replaces the time that
// remains.
Tween& Tween::SetDelay(float seconds) {
    if (Record* r = TweenAccess::Get(*this))
        if (!r->started) r->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (Record* r = TweenAccess::Get(*this)) r->realTime = realTime;
    return *this;
}

// Holds one callback; a second call replaces the first.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (Record* r = TweenAccess::Get(*this)) r->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetLink(const Object& object) {
    if (Record* r = TweenAccess::Get(*this)) {
        // The cast only satisfies the reference type: the link is compared and tested for null
        // here, never changed through.
        r->link = Ref<Object>(const_cast<Object*>(&object));
        r->hasLink = true;
    }
    return *this;
}

// Fills all three components, so one call serves a float tween, any single axis and a uniform
// scale.
Tween& Tween::From(float from) {
    if (Record* r = TweenAccess::Get(*this)) {
        r->fromV = Vector3{from, from, from};
        r->hasFrom = true;
    }
    return *this;
}

Tween& Tween::From(Vector3 from) {
    if (Record* r = TweenAccess::Get(*this)) {
        r->fromV = from;
        r->hasFrom = true;
    }
    return *this;
}

// The overload has to suit the tween's kind: each one stops the start value from being read but
// fills only its own field.
Tween& Tween::From(Color from) {
    if (Record* r = TweenAccess::Get(*this)) {
        r->fromC = from;
        r->hasFrom = true;
    }
    return *this;
}

Tween& Tween::From(Quaternion from) {
    if (Record* r = TweenAccess::Get(*this)) {
        r->fromQ = from.Normalized();
        r->hasFrom = true;
    }
    return *this;
}

// A completing kill jumps to the end value and runs the callback, unless the target has gone, in
// which case the tween ends quietly.
void Tween::Kill(bool complete) {
    Record* r = TweenAccess::Get(*this);
    if (!r) return;
    if (complete && !TargetGone(*r)) {
        // A tween still in its delay needs its start value too, as an even number of yoyo cycles
        // ends there.
        if (!r->started) CaptureStart(*r);
        bool done = false;
        // Asks for the progress at the total time: a duration of 0.5 with 2 yoyo loops gives time
        // 1, 2 cycles, and so 0, back at the start. An endless tween has no last cycle and goes to
        // its target.
        const float p = r->loops > 0 ? Progress(*r, static_cast<double>(r->duration) * r->loops, done) : 1.0f;
        const uint32_t generation = r->generation;
        Apply(*r, Easing::Evaluate(r->ease, p));
        if (!(r->alive && r->generation == generation)) return; // the setter killed it
        Finish(_slot, true);
        return;
    }
    Finish(_slot, false);
}

void Tween::Pause() {
    if (Record* r = TweenAccess::Get(*this)) r->paused = true;
}

// Only lifts the pause; the tween carries on from the time already played.
void Tween::Play() {
    if (Record* r = TweenAccess::Get(*this)) r->paused = false;
}

bool Tween::IsActive() const {
    return TweenAccess::Get(*this) != nullptr;
}

// Also true while the delay is still running.
bool Tween::IsPlaying() const {
    const Record* r = TweenAccess::Get(*this);
    return r && !r->paused;
}

// The length of one cycle, without delay or repeats; 0 for an ended tween.
float Tween::Duration() const {
    const Record* r = TweenAccess::Get(*this);
    return r ? r->duration : 0.0f;
}

float Tween::Elapsed() const {
    const Record* r = TweenAccess::Get(*this);
    return r ? static_cast<float>(r->time) : 0.0f;
}

int Tween::CompletedLoops() const {
    const Record* r = TweenAccess::Get(*this);
    // A zero duration is answered here, before the division. Otherwise 2.5 seconds played at a
    // duration of 1 gives 2.
    if (!r || r->duration <= 0) return 0;
    return static_cast<int>(std::floor(r->time / r->duration));
}

bool Tween::Awaiter::await_ready() const noexcept {
    return Resolve(slot, generation) == nullptr;
}

// The routine waits on a predicate that looks the tween up by slot and generation, so finishing
// and killing both wake it, even if the slot has been reused. The lambda captures nothing and gets
// the awaiter through the context pointer, which stays valid because the awaiter lives in the
// suspended coroutine's frame.
void Tween::Awaiter::await_suspend(Routine::Handle h) noexcept {
    detail::SuspendOn(h, WaitKind::Until, 0);
    h.promise().predicate = [](const void* ctx) {
        const auto* a = static_cast<const Awaiter*>(ctx);
        return Resolve(a->slot, a->generation) == nullptr;
    };
    h.promise().predicateContext = this;
}

} // namespace host
