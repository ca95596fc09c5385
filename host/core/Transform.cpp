/*
 * Stores each pose in the parent's space and works out world poses from it on demand. World
 * setters convert through the parent, store the local result and call Moved, which stamps this
 * transform with a new pose epoch. The kept world position, rotation and matrix carry the epoch
 * they were last good at, and a read walks up the parents to see whether one moved since. A move
 * therefore does no work on its descendants until they are read.
 */
#include "host/core/Transform.h"

#include "host/core/Scene.h"

#include <algorithm>

namespace host {

Vector3 Transform::Position() const {
    Run& run = *_run;
    if (!run.parent) return _settings.localPosition;
    const uint64_t epoch = PoseEpoch();
    if (run.positionEpoch != epoch) {
        // A different epoch says only that some transform moved. If the value was kept at 10 and
        // an unrelated object raises the epoch to 11, MovedSince(10) is false, so the value stands
        // and is stamped 11.
        if (run.positionEpoch == 0 || MovedSince(run.positionEpoch))
            run.position = run.parent->TransformPoint(_settings.localPosition);
        run.positionEpoch = epoch;
    }
    return run.position;
}

void Transform::SetPosition(Vector3 world) {
    // On an axis where the parent's scale is 0 the local coordinate becomes 0, so Position may not
    // give `world` back.
    _settings.localPosition = _run->parent ? _run->parent->InverseTransformPoint(world) : world;
    Moved();
}

Quaternion Transform::Rotation() const {
    Run& run = *_run;
    if (!run.parent) return _settings.localRotation;
    const uint64_t epoch = PoseEpoch();
    if (run.rotationEpoch != epoch) {
        if (run.rotationEpoch == 0 || MovedSince(run.rotationEpoch))
            run.rotation = (run.parent->Rotation() * _settings.localRotation).Normalized();
        run.rotationEpoch = epoch;
    }
    return run.rotation;
}

void Transform::SetRotation(Quaternion world) {
    world = world.Normalized();
    _settings.localRotation =
        _run->parent ? (Quaternion::Inverse(_run->parent->Rotation()) * world).Normalized() : world;
    Moved();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// Ignores rotation, so it is inexact under uneven scales: a child turned 90 degrees about Z in a
// parent scaled (2, 1, 1) reports 2 on x, though its x axis lies along the parent's y.
Vector3 Transform::LossyScale() const {
    Vector3 s = _settings.localScale;
    for (const Transform* t = _run->parent; t; t = t->_run->parent)
        s = Vector3::Scale(s, t->_settings.localScale);
    return s;
}

const Quaternion::Matrix3& Transform::LocalTurn() const {
    Run& run = *_run;
    // Only its own movedAt counts, since a parent's move leaves the local rotation alone.
    if (run.turnEpoch == 0 || run.movedAt > run.turnEpoch) {
        run.turn = _settings.localRotation.ToMatrix3();
        run.turnEpoch = PoseEpoch();
    }
    return run.turn;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Through each parent in turn, as the nesting of local spaces says.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->_run->parent)
        p = t->_settings.localPosition + t->LocalTurn().Apply(Vector3::Scale(p, t->_settings.localScale));
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = _run->parent ? _run->parent->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse, outermost parent first: with position 10, scale 2 and no
    // turn, 16 becomes 6, then 3.
    Vector3 d = Quaternion::Inverse(_settings.localRotation) * (p - _settings.localPosition);
    // A flattened axis can't be undone; the factor 0 gives coordinate 0 instead of a division by
    // zero.
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    return {d.x * safe(_settings.localScale.x), d.y * safe(_settings.localScale.y),
            d.z * safe(_settings.localScale.z)};
}

const Matrix4x4& Transform::WorldMatrix() const {
    Run& run = *_run;
    const uint64_t epoch = PoseEpoch();
    if (run.worldEpoch == epoch) return run.world;
    if (run.worldEpoch == 0 || MovedSince(run.worldEpoch)) {
        // A part that only turns with its parent keeps its own matrix.
        if (run.localEpoch == 0 || run.movedAt > run.localEpoch) {
            run.local = Matrix4x4::TRS(_settings.localPosition, LocalTurn(), _settings.localScale);
            run.localEpoch = epoch;
        }
        // When just an ancestor moved, this product is the only work here; the parent refreshes
        // its own matrix the same way.
        run.world = run.parent ? run.parent->WorldMatrix() * run.local : run.local;
    }
    run.worldEpoch = epoch;
    return run.world;
}

// A Self delta is turned but not scaled: (0, 0, 1) moves one world unit forward even at scale 2.
void Transform::Translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(Position() + delta);
    else
        SetPosition(Position() + TransformDirection(delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vector3 euler, Space relativeTo) {
    Quaternion q = Quaternion::Euler(euler);
    if (relativeTo == Space::Self)
        SetLocalRotation(_settings.localRotation * q);
    else
        SetRotation(q * Rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(_settings.localRotation * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - Position();
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

// Follows the current parent link, so SetParent has to call it once before changing the link and
// again after.
std::vector<Transform*>& Transform::SiblingList() const {
    return _run->parent ? _run->parent->_run->children : GetGameObject().GetScene()._roots;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _run->parent) return;
    // Starts at the new parent itself, so parent == this is caught too; a loop would leave every
    // walk to the root without an end.
    for (Transform* p = parent; p; p = p->_run->parent)
        if (p == this) {
            Log::Error("An object can't be made a child of itself or of one of its children.");
            return;
        }
    // Read before the link changes; afterwards they would come out in the new parent's space.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    auto& oldList = SiblingList();
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    _run->parent = parent;
    if (_run->carriesPhysics && parent) parent->NoteCarriesPhysics();
    // Needed even when the local values stay: it makes the kept world values here and below stale.
    Moved();
    ++Runtime::Current().treeEpoch;
    SiblingList().push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // A world scale of 6 under a parent at 2 becomes a local 3; where the parent's is 0, the
        // world value is stored undivided.
        Vector3 ps = parent ? parent->LossyScale() : Vector3::one();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        _settings.localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        Moved();
    }
    GameObject& go = GetGameObject();
    bool parentActive = !parent || parent->GetGameObject().ActiveInHierarchy();
    bool now = go.ActiveSelf() && parentActive;
    if (now != go.ActiveInHierarchy()) go.PropagateActive(now);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_run->parent)
        t = t->_run->parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_run->parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _run->children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    // Siblings may share a name: for "a/b", if the first "a" has no "b", the next "a" is tried.
    for (Transform* c : _run->children) {
        if (c->GetGameObject().Name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    // Taken out first, so the index counts among the others: in A, B, C, moving A to 5 clamps to 2
    // and gives B, C, A.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, this);
    ++Runtime::Current().treeEpoch;
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

void Transform::DetachChildren() {
    // A copy, because SetParent erases each child from the original list.
    std::vector<Transform*> children = _run->children;
    for (Transform* c : children)
        c->SetParent(nullptr, true);
}

} // namespace host
