// Depth from the shadow-casting light; positions arrive in world space, or for
// a skinned model (SKINNED 1) in its rest pose, bent here as in scene.vert.
precision highp float;

#ifndef SKINNED
#define SKINNED 0
#endif
#define MAX_JOINTS 32

layout(location = 0) in vec3 aPosition;
#if SKINNED
layout(location = 5) in vec4 aJoints;
layout(location = 6) in vec4 aWeights;
// Each joint's matrix as its top three rows (the fourth is always 0 0 0 1):
// a quarter less to blend per vertex, and 96 uniform vectors instead of 128.
uniform vec4 uJoints[MAX_JOINTS * 3];
#endif

uniform mat4 uLightMatrix;

void main() {
#if SKINNED
    ivec4 j = ivec4(aJoints) * 3;
    vec4 r0 = aWeights.x * uJoints[j.x] + aWeights.y * uJoints[j.y] + aWeights.z * uJoints[j.z] + aWeights.w * uJoints[j.w];
    vec4 r1 = aWeights.x * uJoints[j.x + 1] + aWeights.y * uJoints[j.y + 1] + aWeights.z * uJoints[j.z + 1] + aWeights.w * uJoints[j.w + 1];
    vec4 r2 = aWeights.x * uJoints[j.x + 2] + aWeights.y * uJoints[j.y + 2] + aWeights.z * uJoints[j.z + 2] + aWeights.w * uJoints[j.w + 2];
    vec4 rest = vec4(aPosition, 1.0);
    gl_Position = uLightMatrix * vec4(dot(r0, rest), dot(r1, rest), dot(r2, rest), 1.0);
#else
    gl_Position = uLightMatrix * vec4(aPosition, 1.0);
#endif
}
