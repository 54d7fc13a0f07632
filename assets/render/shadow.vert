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
uniform mat4 uJoints[MAX_JOINTS];
#endif

uniform mat4 uLightMatrix;

void main() {
#if SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    gl_Position = uLightMatrix * (skin * vec4(aPosition, 1.0));
#else
    gl_Position = uLightMatrix * vec4(aPosition, 1.0);
#endif
}
