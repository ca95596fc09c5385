#include "host/platform/PageFrame.h"

#include <emscripten.h>

// Unwinds the program's stack to the browser and rewinds it at the next animation frame (the
// program is linked with emscripten's asyncify for this one call).
EM_ASYNC_JS(void, sr_wait_for_animation_frame, (), { await new Promise((resolve) => requestAnimationFrame(resolve)); });

namespace host {

void PageFrame::Yield() {
    sr_wait_for_animation_frame();
}

} // namespace host
