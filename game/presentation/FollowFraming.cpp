#include "presentation/FollowFraming.h"

#include "presentation/Follower.h"

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <emmintrin.h>
#endif

using host::Vector3;
using host::Mathf::Deg2Rad;
using host::Mathf::Rad2Deg;

namespace {

// Where in the picture a point may land, in normalised device units (-1 to 1 across).
struct Limits {
    float left = -1, right = 1, bottom = -1, top = 1;
};

// A point to keep in view, in the camera's heading frame (x right, z ahead) measured from the
// designers' camera position, with where it may land.
struct Point {
    Vector3 at;
    bool screen = false;
};

constexpr int ScreenCorners = 4, RunnerPoints = 7;
using Points = std::array<Point, ScreenCorners + RunnerPoints>;

// The interface's free room, in normalised device units: the lowest bottom edge of the elements,
// and the gap between those at the left and those at the right.
struct Room {
    float band = 1, gapLeft = -1, gapRight = 1;
};

void Grow(const host::Transform& t, float& x0, float& y0, float& x1, float& y1) {
    if (const host::RectTransform* r = t.GetGameObject().GetComponent<host::RectTransform>()) {
        for (const Vector3& c : r->GetWorldCorners()) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
    }
    for (int i = 0, n = t.ChildCount(); i < n; ++i)
        Grow(*t.GetChild(i), x0, y0, x1, y1);
}

// The screen canvas's world space is screen pixels.
Room FreeRoom(const std::vector<host::Ref<host::RectTransform>>& overlay, float width, float height) {
    Room room;
    for (const host::Ref<host::RectTransform>& ref : overlay) {
        const host::RectTransform* r = ref.Get();
        if (!r) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        Grow(r->GetTransform(), x0, y0, x1, y1);
        if (x0 > x1) continue;
        const float left = 2 * x0 / width - 1, right = 2 * x1 / width - 1;
        room.band = std::min(room.band, 2 * y0 / height - 1);
        if (left + right < 0)
            room.gapLeft = std::max(room.gapLeft, right);
        else
            room.gapRight = std::min(room.gapRight, left);
    }
    return room;
}

// What measuring the room reads, in the order it reads it: each element with its rectangle, and
// under each element of the list the poses and rectangles above it (they place it and lay it out).
template <class Visit> bool WalkChildren(const host::Transform& t, Visit& visit) {
    for (int i = 0, n = t.ChildCount(); i < n; ++i) {
        const host::Transform& c = *t.GetChild(i);
        if (!visit.Element(c) || !WalkChildren(c, visit)) return false;
    }
    return true;
}

template <class Visit>
bool WalkRoom(const std::vector<host::Ref<host::RectTransform>>& overlay, Visit& visit) {
    for (const host::Ref<host::RectTransform>& ref : overlay) {
        const host::RectTransform* r = ref.Get();
        if (!visit.Root(r)) return false;
        if (!r) continue;
        const host::Transform& t = r->GetTransform();
        if (!visit.Element(t)) return false;
        const host::RectTransform* up = visit.rect;
        for (const host::Transform* p = t.Parent(); p; p = p->Parent()) {
            up = up ? up->ParentRect() : nullptr;
            if (!visit.Ancestor(*p, up)) return false;
        }
        if (!WalkChildren(t, visit)) return false;
    }
    return true;
}

template <size_t N, class T> std::array<uint32_t, N> Bits(const T& v) {
    static_assert(sizeof(T) == 4 * N);
    std::array<uint32_t, N> b;
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

template <size_t N, class T> bool SameBits(const std::array<uint32_t, N>& bits, const T& v) {
    static_assert(sizeof(T) == 4 * N);
    return std::memcmp(bits.data(), &v, sizeof v) == 0;
}

template <class Kept> Kept Keep(const host::RectTransform* r) {
    return {r, host::Ref<host::RectTransform>(const_cast<host::RectTransform*>(r))};
}

template <class Kept> bool Same(const Kept& k, const host::RectTransform* r) {
    return k.at == r && (!r || k.ref.Get() == r);
}

// Writes down what the measure read.
template <class Memo> struct Record {
    Memo& memo;
    const host::RectTransform* rect = nullptr; // the last element's

    bool Root(const host::RectTransform* r) {
        memo.roots.push_back(Keep<typename Memo::Kept>(r));
        return true;
    }
    typename Memo::Node& Add(const host::Transform& t, const host::RectTransform* r, int children) {
        typename Memo::Node& n = memo.nodes.emplace_back();
        n.transform = &t;
        n.slot = t.SlotId();
        n.generation = t.Generation();
        n.children = children;
        n.rect = Keep<typename Memo::Kept>(r);
        n.pose = Bits<10>(t.GetSettings());
        if (r) {
            n.layout = Bits<8>(r->GetSettings());
            n.kept = Bits<2>(r->KeptReference());
        }
        return n;
    }
    bool Element(const host::Transform& t) {
        const host::GameObject& object = t.GetGameObject();
        rect = object.GetComponent<host::RectTransform>();
        // One going away is still found by some lookups and not by others.
        if (rect && rect->IsMarkedForDestroy()) return false;
        typename Memo::Node& n = Add(t, rect, t.ChildCount());
        if (rect) {
            while (&object.ComponentAt(n.rectAt) != rect)
                ++n.rectAt;
            n.parentRect = Keep<typename Memo::Kept>(rect->ParentRect());
        }
        return true;
    }
    bool Ancestor(const host::Transform& t, const host::RectTransform* r) {
        if (r && r->IsMarkedForDestroy()) return false;
        Add(t, r, -1);
        return true;
    }
};

// Whether all of it is as written down. With the rectangles' kept reference points the same, the
// syncs a measure runs move nothing.
template <class Memo> struct Check {
    const Memo& memo;
    const host::RectTransform* rect = nullptr; // the last element's
    size_t root = 0, node = 0;

    bool Root(const host::RectTransform* r) {
        return root < memo.roots.size() && Same(memo.roots[root++], r);
    }
    const typename Memo::Node* Next(const host::Transform& t, int children) {
        if (node >= memo.nodes.size()) return nullptr;
        const typename Memo::Node& n = memo.nodes[node++];
        if (n.transform != &t || n.slot != t.SlotId() || n.generation != t.Generation() ||
            n.children != children || !SameBits(n.pose, t.GetSettings()))
            return nullptr;
        return &n;
    }
    static bool SameRect(const typename Memo::Node& n, const host::RectTransform& r) {
        return !r.IsMarkedForDestroy() && SameBits(n.layout, r.GetSettings()) &&
               SameBits(n.kept, r.KeptReference());
    }
    bool Element(const host::Transform& t) {
        const typename Memo::Node* n = Next(t, t.ChildCount());
        if (!n) return false;
        const host::GameObject& object = t.GetGameObject();
        rect = n->rect.at;
        if (!rect) return !object.GetComponent<host::RectTransform>();
        // Components are only added at the end and taken out: the same one in the same place has
        // the same ones before it, none of them a rectangle.
        return n->rectAt < object.ComponentCount() && &object.ComponentAt(n->rectAt) == rect &&
               n->rect.ref.Get() == rect && SameRect(*n, *rect) && Same(n->parentRect, rect->ParentRect());
    }
    bool Ancestor(const host::Transform& t, const host::RectTransform* r) {
        const typename Memo::Node* n = Next(t, -1);
        return n && Same(n->rect, r) && (!r || SameRect(*n, *r));
    }
    bool End() const { return root == memo.roots.size() && node == memo.nodes.size(); }
};

// The room as last measured while nothing it reads has changed since; measured afresh otherwise.
template <class Memo>
Room KeptRoom(const std::vector<host::Ref<host::RectTransform>>& overlay, float width, float height,
              Memo& memo) {
    if (memo.valid && memo.width == width && memo.height == height) {
        Check<Memo> check{memo};
        if (WalkRoom(overlay, check) && check.End()) return {memo.room[0], memo.room[1], memo.room[2]};
    }
    const uint64_t epoch = host::Transform::PoseEpoch();
    const Room room = FreeRoom(overlay, width, height);
    memo.valid = false;
    memo.roots.clear();
    memo.nodes.clear();
    // A sync during the measure moved something, perhaps after an element under it was measured:
    // only a measure that moved nothing is kept.
    if (host::Transform::PoseEpoch() != epoch) return room;
    Record<Memo> record{memo};
    memo.valid = WalkRoom(overlay, record);
    memo.width = width;
    memo.height = height;
    memo.room = {room.band, room.gapLeft, room.gapRight};
    return room;
}

struct Fit {
    float pitch = 0; // radians down
    float side = 0;  // metres right of the designers' position
};

// Four lanes of single floats: each lane's arithmetic is the scalar arithmetic, rounded alike.
using Floats = float __attribute__((vector_size(16)));
using Masks = int __attribute__((vector_size(16)));
constexpr int Lanes = 4, Groups = (std::tuple_size_v<Points> + Lanes - 1) / Lanes;
using Slab = std::array<Floats, Groups>;

// Lane by lane, `kept < v ? v : kept` and `v < kept ? v : kept`: a lane of v that is not a number
// is passed over, as std::max and std::min pass over their second argument.
#if defined(__SSE__)
Floats Larger(Floats kept, Floats v) {
    return _mm_max_ps(v, kept);
}
Floats Smaller(Floats kept, Floats v) {
    return _mm_min_ps(v, kept);
}
bool Any(Masks m) {
    return _mm_movemask_ps(_mm_castsi128_ps(__m128i(m))) != 0;
}
// Of lanes that are all numbers.
float Largest(Floats v) {
    v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(_mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2))));
}
float Smallest(Floats v) {
    v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(_mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2))));
}
#else
Floats Larger(Floats kept, Floats v) {
    return kept < v ? v : kept;
}
Floats Smaller(Floats kept, Floats v) {
    return v < kept ? v : kept;
}
bool Any(Masks m) {
    return m[0] | m[1] | m[2] | m[3];
}
float Largest(Floats v) {
    return std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
}
float Smallest(Floats v) {
    return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}
#endif

// The screen's corners keep one of two limits: below the interface or between its groups.
constexpr int Below = 0, Between = 1;

class Solver {
public:
    Solver(const Points& points, float tanV, float tanH, float pitch, Limits all, Limits below,
           Limits between)
        : _p(points), _pitch(pitch) {
        const Limits screens[2] = {below, between};
        for (int k = 0; k < 2; ++k) {
            _bottom[k] = {std::atan(all.bottom * tanV), std::atan(screens[k].bottom * tanV)};
            _top[k] = {std::atan(all.top * tanV), std::atan(screens[k].top * tanV)};
        }
        // The lanes past the last point repeat the first, which changes no bound.
        for (int i = 0; i < Groups * Lanes; ++i) {
            const Point& p = _p[i < Count ? i : 0];
            _x[i / Lanes][i % Lanes] = p.at.x;
            _y[i / Lanes][i % Lanes] = p.at.y;
            _z[i] = p.at.z;
            for (int k = 0; k < 2; ++k) {
                const Limits& l = p.screen ? screens[k] : all;
                _right[k][i / Lanes][i % Lanes] = l.right * tanH;
                _left[k][i / Lanes][i % Lanes] = l.left * tanH;
            }
        }
    }

    // Whether the points fit from `back` metres behind the designers' position with the screen's
    // corners below the interface or between its groups (the runner's keep their own limits); the
    // fit itself only where `out` asks for it (the search for the distance needs only the answer).
    bool Try(float back, int screen, Fit* out) {
        At(back);
        // Up and down depend only on the pitch: tan(elevation + pitch) is the point's height in the
        // picture, whatever the sideways slide.
        float lo = -1e9f, hi = 1e9f;
        Range(screen, lo, hi);
        if (lo > hi) return false;
        const float near = std::clamp(_pitch, lo, hi);
        float pitch = near;
        if (Slack(screen, near) < 0) {
            // Sideways room is greatest looking at the middle of what must be seen; take the pitch
            // nearest the designers' one that leaves room.
            float a = lo, b = hi;
            for (int i = 0; i < 24; ++i) {
                const float m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
                if (Slack(screen, m1) < Slack(screen, m2))
                    a = m1;
                else
                    b = m2;
            }
            const float best = (a + b) / 2;
            if (Slack(screen, best) < 0) return false;
            if (!out) return true;
            float bad = near, good = best;
            for (int i = 0; i < 24; ++i) {
                const float mid = (bad + good) / 2;
                (Slack(screen, mid) >= 0 ? good : bad) = mid;
            }
            pitch = good;
        }
        if (!out) return true;
        float sideLo = 0, sideHi = 0;
        Slack(screen, pitch, &sideLo, &sideHi);
        out->pitch = pitch;
        out->side = std::clamp(0.0f, sideLo, sideHi);
        return true;
    }

    // The best it can do where nothing fits: the middle of what is asked.
    Fit Closest(float back, int screen) {
        At(back);
        float lo = -1e9f, hi = 1e9f;
        Range(screen, lo, hi);
        Fit f;
        f.pitch = lo <= hi ? std::clamp(_pitch, lo, hi) : (lo + hi) / 2;
        float sideLo = 0, sideHi = 0;
        Slack(screen, f.pitch, &sideLo, &sideHi);
        f.side = sideLo <= sideHi ? std::clamp(0.0f, sideLo, sideHi) : (sideLo + sideHi) / 2;
        return f;
    }

private:
    // What every try at this distance shares, worked out once: both limits are tried at each.
    void At(float back) {
        uint32_t bits;
        std::memcpy(&bits, &back, sizeof bits);
        if (_atValid && bits == _atBits) return;
        _atValid = true;
        _atBits = bits;
        for (int i = 0; i < Groups * Lanes; ++i)
            _ahead[i / Lanes][i % Lanes] = _z[i] + back;
        for (int i = 0; i < Count; ++i)
            _elevation[i] = std::atan2(_p[i].at.y, _p[i].at.z + back);
    }

    // The pitches at which every point is within its limits up and down.
    void Range(int screen, float& lo, float& hi) const {
        // The limits' angles are the same for every point that keeps them.
        const std::array<float, 2>& bottom = _bottom[screen];
        const std::array<float, 2>& top = _top[screen];
        for (int i = 0; i < Count; ++i) {
            const bool s = _p[i].screen;
            lo = std::max(lo, bottom[s] - _elevation[i]);
            hi = std::min(hi, top[s] - _elevation[i]);
        }
    }

    // The room left for the sideways slide at this pitch (negative: none); the slide's range.
    float Slack(int screen, float pitch, float* from = nullptr, float* to = nullptr) const {
        const float c = std::cos(pitch), s = std::sin(pitch);
        Slab depth;
        Masks behind{};
        for (int g = 0; g < Groups; ++g) {
            depth[g] = _ahead[g] * c - _y[g] * s;
            behind |= depth[g] <= 0.01f;
        }
        if (Any(behind)) return -1e9f;
        // The bounds as the points taken one by one give them: a bound that is not a number is
        // passed over. Which of two equal zeros is kept changes no answer.
        const Slab& right = _right[screen];
        const Slab& left = _left[screen];
        Floats lanesLo = {-1e9f, -1e9f, -1e9f, -1e9f}, lanesHi = {1e9f, 1e9f, 1e9f, 1e9f};
        for (int g = 0; g < Groups; ++g) {
            lanesLo = Larger(lanesLo, _x[g] - right[g] * depth[g]);
            lanesHi = Smaller(lanesHi, _x[g] - left[g] * depth[g]);
        }
        const float lo = Largest(lanesLo), hi = Smallest(lanesHi);
        if (from) *from = lo;
        if (to) *to = hi;
        return hi - lo;
    }

    static constexpr int Count = std::tuple_size_v<Points>;
    const Points& _p;
    float _pitch;
    std::array<float, 2> _bottom[2], _top[2]; // for the runner's points and the screen's, per limit
    Slab _x, _y, _ahead, _right[2], _left[2];
    std::array<float, Groups * Lanes> _z;
    std::array<float, Count> _elevation;
    bool _atValid = false;
    uint32_t _atBits = 0;
};

} // namespace

FollowFraming::Pose FollowFraming::Solve(Vector3 target, const host::Camera& camera) const {
    Placed& placed = *_placed;
    const std::array<uint32_t, 3> turnedFor = {Bits<1>(heading)[0], Bits<1>(targetHeight)[0],
                                               Bits<1>(floorAround)[0]};
    if (!placed.turned || placed.turnedFor != turnedFor) {
        placed.turned = true;
        placed.turnedFor = turnedFor;
        placed.turn = host::Quaternion::Euler(0, heading, 0);
        const Vector3 around[RunnerPoints] = {{0, 0, 0},
                                              {0, targetHeight, 0},
                                              {floorAround, 0, 0},
                                              {-floorAround, 0, 0},
                                              {0, 0, floorAround},
                                              {0, 0, -floorAround},
                                              {0, targetHeight, -floorAround}};
        for (int i = 0; i < RunnerPoints; ++i)
            placed.around[i] = placed.turn * around[i];
    }
    const host::Transform* s = screen.Get();
    if (s && (placed.screen != s || placed.slot != s->SlotId() || placed.generation != s->Generation() ||
              s->MovedSince(placed.epoch))) {
        placed.screen = s;
        placed.slot = s->SlotId();
        placed.generation = s->Generation();
        placed.epoch = host::Transform::PoseEpoch();
        int c = 0;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                placed.corners[c++] = s->TransformPoint({x, y, -0.5f});
    }
    const float width = static_cast<float>(std::max(1, camera.PixelWidth()));
    const float height = static_cast<float>(std::max(1, camera.PixelHeight()));
    const float fieldOfView = camera.FieldOfView();
    const Room room = KeptRoom(overlay, width, height, *_room);

    // The same question as last time has the same answer: the runner standing, the interface still.
    Memo::Asked asked{};
    size_t k = 0;
    auto ask = [&](float v) { asked[k++] = Bits<1>(v)[0]; };
    for (float v : {target.x, target.y, target.z, offset.x, offset.y, offset.z, heading, targetHeight,
                    floorAround, pitch, margin, maxPullBack, fieldOfView, width, height, room.band,
                    room.gapLeft, room.gapRight, s ? 1.0f : 0.0f})
        ask(v);
    for (const Vector3& c : placed.corners)
        for (float v : {c.x, c.y, c.z})
            ask(s ? v : 0.0f);
    static_assert(std::tuple_size_v<Memo::Asked> == 19 + 3 * std::tuple_size_v<decltype(placed.corners)>);
    if (_memo.valid && _memo.asked == asked) return _memo.pose;

    const host::Quaternion turn = placed.turn;
    const host::Quaternion back = host::Quaternion::Inverse(turn);
    const Vector3 base = target + offset;
    Points points;
    int n = 0;
    if (s) {
        for (const Vector3& corner : placed.corners)
            points[n++] = {back * (corner - base), true};
    } else {
        for (int i = 0; i < ScreenCorners; ++i) // no screen: the runner's feet stand in for it
            points[n++] = {back * (target - base), false};
    }
    for (const Vector3& a : placed.around)
        points[n++] = {back * (target + a - base), false};

    const float tanV = std::tan(fieldOfView * 0.5f * Deg2Rad);
    const float tanH = tanV * width / height;
    const float m = std::clamp(margin, 0.0f, 0.9f);
    const Limits all{-1 + m, 1 - m, -1 + m, 1 - m};
    // Below the interface across the whole width, or up between its left and right groups.
    Limits below = all;
    below.top = std::min(all.top, room.band - m);
    Limits between = all;
    between.left = std::max(all.left, room.gapLeft + m);
    between.right = std::min(all.right, room.gapRight - m);

    Memo::Key key{};
    k = 0;
    auto put = [&](float v) { key[k++] = Bits<1>(v)[0]; };
    auto putLimits = [&](const Limits& l) {
        put(l.left);
        put(l.right);
        put(l.bottom);
        put(l.top);
    };
    for (const Point& p : points) {
        put(p.at.x);
        put(p.at.y);
        put(p.at.z);
        put(p.screen ? 1.0f : 0.0f);
    }
    for (float v : {base.x, base.y, base.z, heading, pitch, maxPullBack, tanV, tanH})
        put(v);
    putLimits(all);
    putLimits(below);
    putLimits(between);
    static_assert(std::tuple_size_v<Memo::Key> == 4 * std::tuple_size_v<Points> + 8 + 12);
    if (_memo.valid && _memo.key == key) {
        _memo.asked = asked;
        return _memo.pose;
    }

    Solver solver(points, tanV, tanH, pitch * Deg2Rad, all, below, between);
    Fit fit;
    auto fits = [&](float b, Fit* out) { return solver.Try(b, Below, out) || solver.Try(b, Between, out); };
    Pose pose;
    float distance = 0;
    if (fits(0, &fit)) {
        pose.fits = true;
    } else if (maxPullBack > 0 && fits(maxPullBack, nullptr)) {
        float lo = 0, hi = maxPullBack;
        for (int i = 0; i < 20; ++i) {
            const float mid = (lo + hi) / 2;
            (fits(mid, nullptr) ? hi : lo) = mid;
        }
        fits(hi, &fit);
        distance = hi;
        pose.fits = true;
    } else {
        distance = std::max(0.0f, maxPullBack);
        fit = solver.Closest(distance, Below);
    }
    pose.position = base + turn * Vector3{fit.side, 0, -distance};
    pose.pitch = fit.pitch * Rad2Deg;
    _memo = {true, asked, key, pose};
    return pose;
}

void FollowFraming::OnLateUpdate() {
    Follower* f = follower.Get();
    const host::Camera* camera = GetComponent<host::Camera>();
    const host::GameObject* target = f ? f->Target.Get() : nullptr;
    if (!f || !camera || !target) return;
    const Vector3 at = target->GetTransform().Position();
    const Pose pose = Solve(at, *camera);
    // The follower glides there from the next frame on; the turn follows at its rate.
    f->Offset = pose.position - at;
    if (!_started || !f->InterpolatePosition)
        _pitchNow = pose.pitch;
    else
        _pitchNow =
            host::Mathf::Lerp(_pitchNow, pose.pitch, host::Time::DeltaTime() * f->FollowPositionSpeed);
    _started = true;
    Placed& placed = *_placed;
    const std::array<uint32_t, 2> turnedToFor = {Bits<1>(_pitchNow)[0], Bits<1>(heading)[0]};
    if (!placed.turnedTo || placed.turnedToFor != turnedToFor) {
        placed.turnedTo = true;
        placed.turnedToFor = turnedToFor;
        placed.rotation = host::Quaternion::Euler(_pitchNow, heading, 0);
    }
    GetTransform().SetRotation(placed.rotation);
}
