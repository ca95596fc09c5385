/*
 * Hands the slide to an endless yoyo tween; the negated test also sends a NaN duration to the
 * immediate placement.
 */
#include "kit/AutoLooper.h"

#include "host/core/Transform.h"
#include "host/tween/Tween.h"

void AutoLooper::OnStart() {
    host::Transform& t = GetTransform();
    if (!(Duration > 0)) {
        const host::Vector3 p = t.LocalPosition();
        t.SetLocalPosition({ToMoveX, p.y, p.z});
        return;
    }
    host::Tween::LocalMoveX(t, ToMoveX, Duration).SetEase(Ease).SetLoops(-1, host::LoopType::Yoyo);
}
