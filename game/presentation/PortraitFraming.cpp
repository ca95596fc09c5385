/*
 * Widens the camera's vertical angle on narrow screens; after enabling, it is set again only when
 * the aspect differs from the last one applied.
 */
#include "presentation/PortraitFraming.h"

#include "host/core/Math.h"
#include "host/render/Camera.h"

#include <algorithm>
#include <cmath>

float PortraitFraming::VerticalFieldOfView(float fieldOfView, float minHorizontalFieldOfView, float aspect) {
    // Also catches NaN, and keeps a zero aspect out of the division below.
    if (!(aspect > 0)) return fieldOfView;
    // tan(h / 2) = tan(v / 2) * aspect, so the vertical angle that gives the horizontal one is:
    float needed = 2 * std::atan(std::tan(minHorizontalFieldOfView * 0.5f * host::Mathf::Deg2Rad) / aspect) *
                   host::Mathf::Rad2Deg;
    // With 60 and 50 degrees, aspect 0.5 needs about 86 and gets it; aspect 1.78 needs about 29
    // and keeps 60.
    return std::max(fieldOfView, needed);
}

void PortraitFraming::OnLateUpdate() {
    if (host::Camera* camera = GetComponent<host::Camera>(); camera && camera->Aspect() != _appliedAspect)
        Apply();
}

void PortraitFraming::Apply() {
    host::Camera* camera = GetComponent<host::Camera>();
    if (!camera) return;
    _appliedAspect = camera->Aspect();
    camera->SetFieldOfView(VerticalFieldOfView(fieldOfView, minHorizontalFieldOfView, _appliedAspect));
}
