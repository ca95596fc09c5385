#pragma once
// The OpenGL backend: OpenGL 3.3 core on the desktop, the same shaders under OpenGL ES 3.0.
// No GL type appears here; the window hands over its loader of GL entry points.

#include "host/render/RenderBackend.h"

#include <memory>
#include <string>

namespace host {

using GlProcLoader = void* (*)(const char* name);

// Needs the context current on this thread for as long as the backend lives. Null, with the reason
// in `error`, when the context lacks what the backend needs.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(GlProcLoader loader, std::string& error);

} // namespace host
