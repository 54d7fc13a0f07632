// Lit meshes. The renderer puts the #version line in front of this body.
// Meshes arrive already in world space, with their material's colours on every
// vertex (see VertexStream). A skinned model (SKINNED 1) arrives in its rest
// pose instead, each vertex with up to four joints and their weights, and is
// bent into the world here by the joints' matrices.
//
// The ambient light and the fill lights (directional lights without a shadow,
// such as the moon) are added up here, per corner: a directional light is the
// same all over a flat face, so on the boxes a house is built of this is
// exact, and it spares every pixel one light.
precision highp float;

#ifndef FILL_LIGHTS
#define FILL_LIGHTS 0
#endif
#ifndef SKINNED
#define SKINNED 0
#endif
// The most joints a skin may have: SkinnedModel::MaxJoints. 32 joints take 96
// of the 256 uniform vectors every GLSL ES 3.00 vertex program is given.
#define MAX_JOINTS 32

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmission;
// 0 (polished) .. 1 (chalky); a skinned model's is set once for its draw.
layout(location = 7) in float aRoughness;
#if SKINNED
layout(location = 5) in vec4 aJoints;
layout(location = 6) in vec4 aWeights;
// Each joint's matrix as its top three rows (the fourth is always 0 0 0 1):
// a quarter less to blend per vertex, and 96 uniform vectors instead of 128.
uniform vec4 uJoints[MAX_JOINTS * 3];
#endif

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
#if FILL_LIGHTS > 0
uniform vec3 uFillDir[FILL_LIGHTS];    // the way towards each
uniform vec3 uFillColor[FILL_LIGHTS];  // colour times intensity
#endif

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPos;
#if SKINNED
out vec4 vColor;  // a skinned figure's corners carry the wear painted on it: blended across each triangle
#else
flat out vec4 vColor;  // one material per triangle: nothing to interpolate
#endif
flat out vec3 vEmission;
flat out vec2 vGloss;  // highlight exponent and strength, once per corner rather than per pixel
out vec3 vFill;  // ambient plus fill lights
// The faces of one box are often drawn by different programs (each face gets
// its own lights): the same corners must land on the same pixels in all of
// them, or the edges between faces crack open.
invariant gl_Position;

void main() {
#if SKINNED
    ivec4 j = ivec4(aJoints) * 3;
    vec4 r0 = aWeights.x * uJoints[j.x] + aWeights.y * uJoints[j.y] + aWeights.z * uJoints[j.z] + aWeights.w * uJoints[j.w];
    vec4 r1 = aWeights.x * uJoints[j.x + 1] + aWeights.y * uJoints[j.y + 1] + aWeights.z * uJoints[j.z + 1] + aWeights.w * uJoints[j.w + 1];
    vec4 r2 = aWeights.x * uJoints[j.x + 2] + aWeights.y * uJoints[j.y + 2] + aWeights.z * uJoints[j.z + 2] + aWeights.w * uJoints[j.w + 2];
    vec4 rest = vec4(aPosition, 1.0);
    vec3 position = vec3(dot(r0, rest), dot(r1, rest), dot(r2, rest));
    vec3 normal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));  // the joints turn and move, never stretch
#else
    vec3 position = aPosition;
    vec3 normal = aNormal;
#endif
    vec4 world = vec4(position, 1.0);
    vWorldPos = position;
    vNormal = normal;
    // Pictures are uploaded top row first while a mesh's v runs upwards: turn v over so that
    // the top of a picture (a map, a label) is at the top of the surface.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vShadowPos = uShadowMatrix * world;
    vColor = aColor;
    vEmission = aEmission;
    // Roughness to a Blinn-Phong exponent through alpha = roughness squared
    // (2 / alpha^2 - 2), and the strength scaled with it so that the light a
    // highlight gives stays about the same as it narrows: 0.5, the default,
    // comes out near the exponent 32 and strength 0.2 every surface had before.
    float alpha = max(aRoughness * aRoughness, 0.09);
    float exponent = min(2.0 / (alpha * alpha) - 2.0, 240.0);
    vGloss = vec2(max(exponent, 1.0), 0.2 * (exponent + 2.0) / 34.0);
    vec3 n = normalize(normal);  // the stream keeps the model's scale in it
    n = dot(n, uCameraPos - position) < 0.0 ? -n : n;  // faces are two-sided
    vFill = uAmbient;
#if FILL_LIGHTS > 0
    for (int i = 0; i < FILL_LIGHTS; ++i) vFill += uFillColor[i] * max(dot(n, uFillDir[i]), 0.0);
#endif
    gl_Position = uViewProj * world;
}
