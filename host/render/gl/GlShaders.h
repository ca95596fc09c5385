#pragma once
// The renderer's shaders, written once for OpenGL 3.3 core and OpenGL ES 3.0: the header line picks
// the language. The scene shader is built once per kind of surface (KIND: 0 lit, 1 unlit, 2 glass,
// 3 water, 4 blob shadow), so that a program does only its kind's work: a software rasteriser runs
// every branch of a shader for each pixel, whether taken or not.

#include <string>

namespace host::glsl {

constexpr int SceneKinds = 5;
const char* Header(bool es);
// The header with the kind of surface the scene shader is built for.
std::string SceneHeader(bool es, int kind);
extern const char* const SceneVertex;
extern const char* const SceneFragment;
extern const char* const OverlayVertex;
extern const char* const OverlayFragment;

} // namespace host::glsl
