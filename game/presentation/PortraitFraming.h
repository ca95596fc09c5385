#pragma once
// Keeps the camera on its object wide enough on a narrow screen: the camera's vertical angle is
// fieldOfView, raised until the horizontal angle is at least minHorizontalFieldOfView. A landscape
// screen keeps fieldOfView; a portrait one sees as much across as the designers asked for. Looked at
// again whenever the camera's aspect changes (a resized window, a turned phone).

#include "host/core/Component.h"

class PortraitFraming final : public host::Component {
public:
    float fieldOfView = 60;              // vertical, degrees: what a wide screen shows
    float minHorizontalFieldOfView = 50; // degrees

    // The vertical angle for a view `aspect` (width / height) wide, in degrees.
    static float VerticalFieldOfView(float fieldOfView, float minHorizontalFieldOfView, float aspect);

    void OnEnable() override { Apply(); }
    // Late, so the angle is right for the frame's render whatever changed the screen this frame.
    void OnLateUpdate() override;

private:
    void Apply();
    float _appliedAspect = 0;
};
