// Pictures tinted by their colour, or glyph coverage (red channel) in the text colour.
precision highp float;

in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
uniform int uGlyphs;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uGlyphs == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
