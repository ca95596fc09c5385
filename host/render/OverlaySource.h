#pragma once
// Whatever draws over the 3D scene (the interface). The render system asks its source once a frame
// in its Render phase, after the camera passes, and hands the list to the backend. The source may
// lay itself out again, so that changes made by this frame's updates show in this frame; it must
// not create or destroy objects.

#include "host/core/Math.h"
#include "host/render/OverlayDrawList.h"

namespace host {

class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    // The list for a screen of that size. `worldToClip` is projection x view of the camera the
    // player looks through, for things placed in the world (labels over characters); null when no
    // camera draws to the screen, and then they are left out. The list stays valid until the next
    // call.
    virtual const OverlayDrawList& BuildOverlay(int screenWidth, int screenHeight,
                                                const Matrix4x4* worldToClip) = 0;
    // What building the list does to the interface itself (its layout for that screen), without
    // the list: for a backend that draws no overlay.
    virtual void LayOut(int screenWidth, int screenHeight) = 0;
};

} // namespace host
