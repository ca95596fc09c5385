/*
 * Supplies the GLSL text for the scene and overlay programs. The bodies carry no version line, so
 * a header has to be placed in front of each: SceneHeader for the scene pair, whose #if blocks
 * test its defines, and plain Header is enough for the overlay pair. Outputs of a vertex body and
 * inputs of its fragment body match by name and type, so change them together.
 */
#include "host/render/gl/GlShaders.h"

namespace host::glsl {

// ES gives fragment shaders no default float precision, and uTime and uEye, declared in both scene
// stages, must have the same precision in each.
const char* Header(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Glass (2) with a texture and no glow gives 2 * 4 + 2 = 10. Blob shadows ignore both flags and
// take the last index, 16.
int SceneVariant(int kind, bool textured, bool emissive) {
    return kind == BlobKind ? SceneVariants - 1 : kind * 4 + (textured ? 2 : 0) + (emissive ? 1 : 0);
}

// Undoes SceneVariant's packing: 10 becomes KIND 2, TEXTURED 1, EMISSIVE 0. Change the two
// together.
std::string SceneHeader(bool es, int variant) {
    const bool blob = variant == SceneVariants - 1;
    return std::string(Header(es)) + "#define KIND " + std::to_string(blob ? BlobKind : variant / 4) +
           "\n#define TEXTURED " + (!blob && variant & 2 ? "1" : "0") + "\n#define EMISSIVE " +
           (!blob && variant & 1 ? "1" : "0") + "\n";
}

// Written once for both: the header line picks OpenGL 3.3 core or OpenGL ES 3.0.
const char* const SceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform float uTime;
uniform vec3 uEye;
uniform vec3 uForward;
uniform float uCurveStrength;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#if KIND == 3
    world.y += 0.05 * sin(world.x * 1.7 + uTime * 1.9) * cos(world.z * 1.3 + uTime * 1.4);
#endif
    // The curved world: the further ahead of the camera, the lower, by the square of the distance.
    float ahead = max(dot(world.xyz - uEye, uForward), 0.0);
    world.y -= uCurveStrength * ahead * ahead;
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// uLightDir points the way the light travels, hence the minus signs, and must arrive with unit
// length. Glow is added after lighting, so shade doesn't dim it. A blob keeps full alpha out to
// 0.3 of its radius and reaches zero at the edge.
const char* const SceneFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uTime;
out vec4 fragColor;
// x to the 48th by squaring: a software rasteriser's pow is a logarithm and an exponential a pixel.
float Glint(float x) {
    float x3 = x * x * x;
    float x6 = x3 * x3;
    float x12 = x6 * x6;
    float x24 = x12 * x12;
    return x24 * x24;
}
void main() {
#if KIND == 4
    float d = length(vUv * 2.0 - 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, uColor.a * (1.0 - smoothstep(0.3, 1.0, d)));
#else
#if TEXTURED
    vec4 base = uColor * texture(uMainTex, vUv);
#else
    vec4 base = uColor;
#endif
#if KIND == 1
    vec3 color = base.rgb;
#else
    vec3 n = normalize(vNormal);
#if KIND == 3
    n = normalize(n + vec3(0.15 * sin(vWorld.x * 3.1 + uTime * 2.3), 0.0, 0.15 * cos(vWorld.z * 2.7 + uTime * 1.7)));
#endif
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 color = base.rgb * (uAmbient + uLightColor * diffuse);
#if KIND >= 2
    vec3 h = normalize(normalize(uEye - vWorld) - uLightDir);
    color += uLightColor * Glint(max(dot(n, h), 0.0)) * (KIND == 3 ? 0.9 : 0.5);
#endif
#endif
#if EMISSIVE
    color += uEmission * texture(uEmissionMap, vUv).rgb;
#endif
    fragColor = vec4(color, base.a);
#endif
}
)";

// Maps 0..uScreen to clip space -1..1 without flipping y: on an 800 by 600 screen, (400, 300)
// lands at (0, 0).
const char* const OverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Always samples, so a plain coloured quad needs a white texel bound.
const char* const OverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

} // namespace host::glsl
