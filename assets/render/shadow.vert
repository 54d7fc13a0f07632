// Depth from the shadow-casting light; positions arrive in world space.
precision highp float;

layout(location = 0) in vec3 aPosition;

uniform mat4 uLightMatrix;

void main() {
    gl_Position = uLightMatrix * vec4(aPosition, 1.0);
}
