// A decal darkens what is already drawn: the framebuffer is multiplied by the
// colour this returns (blending DST_COLOR, ZERO), white where the decal's
// picture is clear. Multiplying the lit colour is multiplying the surface's
// own colour, so a stain is dark in the flashlight's pool and unseen in the
// dark, with no lights to add up here; the fog fades it out as it does the
// surface under it.
precision highp float;

in vec2 vUv;
in float vEyeDistance;
flat in vec4 vColor;

uniform sampler2D uTexture;  // rgb: the stain's colour, a: how much of it
uniform float uFogDensity;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 stain = texture(uTexture, vUv) * vColor;
    float f = uFogDensity * vEyeDistance;
    fragColor = vec4(mix(vec3(1.0), stain.rgb, stain.a * exp(-f * f)), 1.0);
}
