// Decals: stains and blood laid over the floors and walls after them, from the
// same per-frame stream as the lit meshes (see VertexStream), so they need no
// buffer of their own. The renderer puts the #version line in front of this body.
precision highp float;

layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uViewProj;
uniform vec3 uCameraPos;

out vec2 vUv;
out float vEyeDistance;
flat out vec4 vColor;
// The same corners as the surface under it, drawn by the lit programs: keep
// them on the same pixels (see scene.vert).
invariant gl_Position;

void main() {
    vUv = vec2(aUv.x, 1.0 - aUv.y);  // pictures are uploaded top row first
    vEyeDistance = length(uCameraPos - aPosition);
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
