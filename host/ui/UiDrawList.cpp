/*
 * Has the scene's UiSystem build the interface's draw list for the current Screen size.
 */
#include "host/ui/UiDrawList.h"

#include "host/core/Scene.h"
#include "host/render/Screen.h"
#include "host/ui/UiSystem.h"

namespace host {

const UiDrawList& BuildUiDrawList(Scene& scene) {
    return scene.GetSystem<UiSystem>().BuildDrawList(Screen::Width(), Screen::Height());
}

} // namespace host
