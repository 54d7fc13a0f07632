// Edge smoothing after the picture is drawn, in place of multisampling: where
// the brightness steps across a pixel, it is blended along the edge's
// direction from two to four nearby reads (the approach of FXAA). It reads
// the picture nine times a pixel, each a blend of four texels, where a software
// rasteriser's four samples a pixel cost it a whole second depth test, colour
// write and resolve for everything drawn.
precision highp float;

in vec2 vUv;

uniform sampler2D uPicture;
uniform vec2 uTexel;  // one over the picture's size in texels

layout(location = 0) out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    vec3 m = texture(uPicture, vUv).rgb;
    // Half a texel off on both axes: each read is the mean of a 2 x 2 block.
    float nw = Luma(texture(uPicture, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
    float ne = Luma(texture(uPicture, vUv + vec2(0.5, 0.5) * uTexel).rgb);
    float sw = Luma(texture(uPicture, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
    float se = Luma(texture(uPicture, vUv + vec2(0.5, -0.5) * uTexel).rgb);
    float lm = Luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    // Across the edge the brightness changes most; along it, least.
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uTexel;
    vec3 a = 0.5 * (texture(uPicture, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uPicture, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb + texture(uPicture, vUv + dir * 0.5).rgb);
    // The wider blend only where it stays within the neighbourhood's range (not across a second edge).
    float lb = Luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
