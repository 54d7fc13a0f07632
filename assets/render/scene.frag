// Base colour and texture, the ambient and fill light from the vertices, up to
// eight lights (directional, point, spot), one shadow map, emission,
// exponential-squared fog.
//
// The renderer builds one program per light count, shadow mode, texturing,
// highlight count and cone count (the five #defines below), so every pixel
// runs straight-line code with no branches: a software rasteriser runs both
// sides of every branch, and a phone's GPU is no worse off for the shorter
// program. For the same reason the three kinds of light share one formula,
// told apart by their uniforms only.
precision highp float;
precision highp sampler2DShadow;

#ifndef LIGHTS
#define LIGHTS 8
#endif
#ifndef SHADOW
#define SHADOW 2  // 0 none, 1 hard edged, 2 filtered; the shadow light is light 0
#endif
#ifndef TEXTURED
#define TEXTURED 1
#endif
#ifndef SPECULAR
#define SPECULAR 8  // how many of the lights (the first ones) add a highlight
#endif
#ifndef CONES
#define CONES 8  // how many of the lights (the first ones) are shaped by a cone
#endif

in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;
flat in vec4 vColor;
flat in vec3 vEmission;
in vec3 vFill;

uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;  // 0 without fog

#if TEXTURED
uniform sampler2D uTexture;
#endif

#if LIGHTS > 0
// Per light: position (w 1), or for a directional light the way towards it (w 0);
uniform vec4 uLightPos[LIGHTS];
// the way it shines, w one over its range squared (0: no fall-off);
uniform vec4 uLightDir[LIGHTS];
// rgb colour times intensity, w the cone's scale and uLightConeBias its bias:
// the cone's strength eases from 0 to 1 as cos * scale + bias goes from 0 to 1
// (scale 0, bias 1: no cone). Folding the cone's edges into these two saves
// the division smoothstep() would do per pixel.
uniform vec4 uLightColor[LIGHTS];
uniform float uLightConeBias[LIGHTS];
#endif

#if SHADOW > 0
uniform sampler2DShadow uShadowMap;  // compares in the sampler; linear filtering blends four texels
uniform vec2 uShadowTexel;
#endif

layout(location = 0) out vec4 fragColor;

#if SHADOW > 0
float ShadowFactor(vec3 n, vec3 l) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    float bias = max(0.004 * (1.0 - dot(n, l)), 0.0008);
    vec3 q = vec3(p.xy, p.z - bias);
#if SHADOW == 1
    float lit = texture(uShadowMap, q);
#else
    vec2 o = uShadowTexel * 0.75;
    float lit = 0.25 * (texture(uShadowMap, q + vec3(-o.x, -o.y, 0.0)) + texture(uShadowMap, q + vec3(o.x, -o.y, 0.0)) +
                        texture(uShadowMap, q + vec3(-o.x, o.y, 0.0)) + texture(uShadowMap, q + vec3(o.x, o.y, 0.0)));
#endif
    // Outside the map nothing is known to be in the way.
    bool outside = any(greaterThan(abs(p.xy - 0.5), vec2(0.5))) || p.z > 1.0;
    return outside ? 1.0 : lit;
}
#endif

void main() {
    vec4 base = vColor;
#if TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 toEye = uCameraPos - vWorldPos;
    float eyeDistance = length(toEye);
    vec3 v = toEye / max(eyeDistance, 1e-4);
    vec3 n = normalize(vNormal);
    n = dot(n, v) < 0.0 ? -n : n;  // faces are two-sided

    vec3 diffuse = vFill;
    vec3 specular = vec3(0.0);
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorldPos * uLightPos[i].w;
        float dd = max(dot(d, d), 1e-8);
        vec3 l = d * inversesqrt(dd);
        float x2 = dd * uLightDir[i].w;  // (distance / range) squared
        float window = clamp(1.0 - x2, 0.0, 1.0);
        float att = window * window / (1.0 + 4.0 * x2);
        // A constant after unrolling, as SPECULAR below: the lights past the last
        // spot light skip the cone, which would come out 1 for them anyway.
        if (i < CONES) {
            float cone = clamp(dot(-l, uLightDir[i].xyz) * uLightColor[i].w + uLightConeBias[i], 0.0, 1.0);
            att *= cone * cone * (3.0 - 2.0 * cone);
        }
#if SHADOW > 0
        if (i == 0) att *= ShadowFactor(n, l);
#endif
        float nl = dot(n, l);
        diffuse += uLightColor[i].rgb * (max(nl, 0.0) * att);
        // A constant after unrolling: the lights past SPECULAR cost no highlight.
        if (i < SPECULAR) {
            vec3 h = normalize(l + v);
            float s = nl > 0.0 ? max(dot(n, h), 0.0) : 0.0;  // s to the 32nd by squaring: cheaper than pow()
            s *= s;
            s *= s;
            s *= s;
            s *= s;
            s *= s;
            specular += uLightColor[i].rgb * (s * 0.2 * att);
        }
    }
#endif
    vec3 color = base.rgb * diffuse + specular + vEmission;
    float f = uFogDensity * eyeDistance;
    fragColor = vec4(mix(uFogColor, color, exp(-f * f)), base.a);
}
