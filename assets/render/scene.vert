// Lit meshes. The renderer puts the #version line in front of this body.
// Meshes arrive already in world space, with their material's colours on every
// vertex (see VertexStream).
precision highp float;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmission;

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPos;
flat out vec4 vColor;  // one material per triangle: nothing to interpolate
flat out vec3 vEmission;

void main() {
    vec4 world = vec4(aPosition, 1.0);
    vWorldPos = aPosition;
    vNormal = aNormal;
    // Pictures are uploaded top row first while a mesh's v runs upwards: turn v over so that
    // the top of a picture (a map, a label) is at the top of the surface.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vShadowPos = uShadowMatrix * world;
    vColor = aColor;
    vEmission = aEmission;
    gl_Position = uViewProj * world;
}
