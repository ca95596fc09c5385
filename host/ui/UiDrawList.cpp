#include "host/ui/UiDrawList.h"

#include "host/core/Scene.h"
#include "host/render/Screen.h"

namespace host {

namespace {
// Holds the scene's list until the canvases land; they build into it.
class UiDrawListHolder final : public SceneSystem {
public:
    explicit UiDrawListHolder(Scene&) {}
    uint32_t Phases() const override { return 0; }
    void RunPhase(FramePhase, Scene&) override {}
    UiDrawList list;
};
} // namespace

const UiDrawList& BuildUiDrawList(Scene& scene) {
    UiDrawList& list = scene.GetSystem<UiDrawListHolder>().list;
    list.Clear(Screen::Width(), Screen::Height());
    return list;
}

} // namespace host
