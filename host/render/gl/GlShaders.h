#pragma once
// The renderer's shaders, written once for OpenGL 3.3 core and OpenGL ES 3.0: the header line picks
// the language. The scene shader is built once per kind of surface (KIND: 0 lit, 1 unlit, 2 glass,
// 3 water, 4 blob shadow), with and without a main texture (TEXTURED) and a glow (EMISSIVE), so
// that a program does only its surface's work: a software rasteriser runs every branch of a shader
// and every texture read for each pixel, whether it changes the pixel or not.

#include <string>

namespace host::glsl {

constexpr int BlobKind = 4;
constexpr int SceneVariants = 4 * 4 + 1;
// The scene shader's variant for a kind of surface (0 to 3, or BlobKind).
int SceneVariant(int kind, bool textured, bool emissive);
const char* Header(bool es);
// The header with what the variant of the scene shader is built for.
std::string SceneHeader(bool es, int variant);
extern const char* const SceneVertex;
extern const char* const SceneFragment;
extern const char* const OverlayVertex;
extern const char* const OverlayFragment;

} // namespace host::glsl
