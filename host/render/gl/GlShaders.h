#pragma once
// The renderer's shaders, written once for OpenGL 3.3 core and OpenGL ES 3.0: the header line picks
// the language. The scene shader's uKind: 0 lit, 1 unlit, 2 glass, 3 water, 4 blob shadow.

namespace host::glsl {

const char* Header(bool es);
extern const char* const SceneVertex;
extern const char* const SceneFragment;
extern const char* const OverlayVertex;
extern const char* const OverlayFragment;

} // namespace host::glsl
