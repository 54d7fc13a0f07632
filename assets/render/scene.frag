// Base colour and texture, ambient, up to eight lights (directional, point,
// spot), one shadow map, emission, exponential-squared fog.
precision highp float;

in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;

const int MaxLights = 9;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;

uniform int uLightCount;
uniform vec4 uLightPos[MaxLights];    // xyz position, w type: 0 directional, 1 point, 2 spot
uniform vec4 uLightDir[MaxLights];    // xyz the way the light shines, w range
uniform vec4 uLightColor[MaxLights];  // rgb colour times intensity, w cosine of the cone's edge
uniform float uLightCosInner[MaxLights];

uniform int uShadowLight;  // index of the light casting the shadow map, or -1
uniform sampler2D uShadowMap;
uniform int uShadowFilter;
uniform vec2 uShadowTexel;

layout(location = 0) out vec4 fragColor;

float Lit(vec2 uv, float depth) {
    return depth <= texture(uShadowMap, uv).r ? 1.0 : 0.0;
}

float ShadowFactor(vec3 n, vec3 l) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.004 * (1.0 - dot(n, l)), 0.0008);
    float depth = p.z - bias;
    if (uShadowFilter == 0) return Lit(p.xy, depth);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) sum += Lit(p.xy + vec2(float(x), float(y)) * uShadowTexel, depth);
    return sum / 9.0;
}

void main() {
    vec4 base = uColor;
    if (uHasTexture == 1) base *= texture(uTexture, vUv);
    vec3 toEye = uCameraPos - vWorldPos;
    vec3 v = normalize(toEye);
    vec3 n = normalize(vNormal);
    if (dot(n, v) < 0.0) n = -n;  // faces are two-sided

    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < MaxLights; ++i) {
        if (i >= uLightCount) break;
        vec3 l;
        float att = 1.0;
        int type = int(uLightPos[i].w + 0.5);
        if (type == 0) {
            l = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorldPos;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float x = dist / max(uLightDir[i].w, 1e-4);
            float window = clamp(1.0 - x * x, 0.0, 1.0);
            att = window * window / (1.0 + 4.0 * x * x);
            if (type == 2) att *= smoothstep(uLightColor[i].w, uLightCosInner[i], dot(-l, uLightDir[i].xyz));
        }
        float nl = max(dot(n, l), 0.0);
        if (nl <= 0.0 || att <= 0.0) continue;
        if (i == uShadowLight) att *= ShadowFactor(n, l);
        vec3 h = normalize(l + v);
        float s = max(dot(n, h), 0.0);  // s to the 32nd by squaring: cheaper than pow()
        s *= s;
        s *= s;
        s *= s;
        s *= s;
        s *= s;
        diffuse += uLightColor[i].rgb * nl * att;
        specular += uLightColor[i].rgb * s * 0.2 * att;
    }
    vec3 color = base.rgb * diffuse + specular + uEmission;
    if (uFog == 1) {
        float f = uFogDensity * length(toEye);
        color = mix(uFogColor, color, clamp(exp(-f * f), 0.0, 1.0));
    }
    fragColor = vec4(color, base.a);
}
