// Base colour and texture, the ambient and fill light from the vertices, up to
// eight lights (directional, point, spot), one shadow map, emission,
// exponential-squared fog.
//
// The renderer builds one program per light count, shadow mode, texturing,
// normal mapping, highlight count and cone count (the #defines below), so every pixel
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
#ifndef SKINNED
#define SKINNED 0  // a skinned figure's vertex program (scene.vert) feeds this one
#endif
#ifndef NORMAL_MAP
#define NORMAL_MAP 0  // with TEXTURED: bumps from a normal map beside the colour texture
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
#if SKINNED
in vec4 vColor;  // see scene.vert
#else
flat in vec4 vColor;
#endif
flat in vec3 vEmission;
flat in vec2 vGloss;  // the material's highlight: exponent, strength (from its roughness, see scene.vert)
in vec3 vFill;

uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;  // 0 without fog

#if TEXTURED
uniform sampler2D uTexture;
#endif
#if TEXTURED && NORMAL_MAP
uniform sampler2D uNormalMap;  // tangent space: x along the picture's columns, y down its rows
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
#if TEXTURED && NORMAL_MAP
    // The surface's bumps. The frame the normal map is drawn in (the texture's
    // own axes laid on the surface) comes from how the position and the texture
    // coordinates change from one pixel to the next, so the vertices carry no
    // tangents: the house's boxes get their coordinates per face in VertexStream
    // and a model brings its own, and both work unchanged. On llvmpipe the
    // derivatives are four subtractions of a 2 x 2 block it shades anyway.
    vec3 bump = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
    vec3 dpx = dFdx(vWorldPos), dpy = dFdy(vWorldPos);
    vec2 dux = dFdx(vUv), duy = dFdy(vUv);
    vec3 acrossY = cross(dpy, n), acrossX = cross(n, dpx);
    vec3 tangent = acrossY * dux.x + acrossX * duy.x;
    vec3 bitangent = acrossY * dux.y + acrossX * duy.y;
    float frameScale = inversesqrt(max(max(dot(tangent, tangent), dot(bitangent, bitangent)), 1e-20));
    n = normalize((tangent * bump.x + bitangent * bump.y) * frameScale + n * bump.z);
#endif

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
            // Blinn-Phong with the material's exponent: a rough plaster wall
            // spreads a faint sheen, a tiled or glazed one a small bright spot.
            float s = nl > 0.0 ? pow(max(dot(n, h), 1e-4), vGloss.x) : 0.0;
            specular += uLightColor[i].rgb * (s * vGloss.y * att);
        }
    }
#endif
    vec3 color = base.rgb * diffuse + specular + vEmission;
    float f = uFogDensity * eyeDistance;
    fragColor = vec4(mix(uFogColor, color, exp(-f * f)), base.a);
}
