#pragma once
// A curve through keys, each with its own in and out tangents, evaluated piecewise as a cubic
// Hermite spline: between two keys the value leaves the first along its out tangent and arrives at
// the second along its in tangent. Before the first key and after the last the curve holds the end
// values. An infinite tangent on either side of a segment makes it a step (the first key's value).

#include <vector>

namespace Quokka::Utils {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // slope arriving at the key, value per unit of time
    float outTangent = 0; // slope leaving it

    Keyframe() = default;
    Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time, and a later key at a time already held
    // replaces that one.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    // The index of the key, or of the key it replaced.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return _keys; }

    // Flat tangents at both ends: the smoothstep from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

private:
    std::vector<Keyframe> _keys;
};

} // namespace Quokka::Utils
