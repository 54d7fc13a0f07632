// A picture drawn smaller than the window, stretched over it (each pixel a blend of four texels).
precision highp float;

in vec2 vUv;

uniform sampler2D uPicture;

layout(location = 0) out vec4 fragColor;

void main() { fragColor = texture(uPicture, vUv); }
