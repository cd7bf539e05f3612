#version 440

// A paper sticker disc in the middle of the item: flat colour with a grain, a diagonal light band and a
// lit and a shaded rim, both faded in with the sticker's size. The alpha is the disc's coverage alone.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float padding;
    float aaWidth;
    float rimHighlight;
    float rimShadow;
    float rimHighlightSoftness;
    float rimShadowSoftness;
    vec4 stickerColor;
    float stickerSize;
};

float hash(vec2 p)
{
    vec3 q = fract(vec3(p.x, p.y, p.x) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float valueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash(i);
    float b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0));
    float e = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, e, u.x), u.y);
}

void main()
{
    vec2 uv = qt_TexCoord0;
    float R = 0.5 - padding;
    vec2 d = uv - vec2(0.5);
    float dist = length(d);
    float m = 1.0 - smoothstep(R - aaWidth, R, dist);
    if (m < 0.001) {
        fragColor = vec4(0.0);
        return;
    }
    float g = (valueNoise(uv * max(stickerSize, 120.0)) - 0.5) * 0.14;
    vec2 L = vec2(-0.70710677, -0.70710677);
    float s = smoothstep(60.0, 180.0, stickerSize);
    float t = 1.0 - abs(dot(d / R, L));
    float shade = mix(1.0, 0.8 + 0.3 * t, s);
    vec2 n = normalize(-d + vec2(0.001));
    float edge = 1.0 - smoothstep(R - aaWidth, R, dist);
    float wH = max(rimHighlightSoftness, 0.01) * R;
    float fadeH = smoothstep(R - wH, R - aaWidth, dist) * edge;
    float highlight = smoothstep(0.6, 1.0, dot(n, -L)) * fadeH * rimHighlight * s;
    float wS = max(rimShadowSoftness, 0.01) * R;
    float fadeS = smoothstep(R - wS, R - aaWidth, dist) * edge;
    float rimShade = smoothstep(0.3, 1.0, dot(n, L)) * fadeS * rimShadow * 0.7 * s;
    vec3 c = clamp((stickerColor.rgb + g) * shade + highlight - rimShade, 0.0, 1.0);
    fragColor = vec4(c * m, m) * qt_Opacity;
}
