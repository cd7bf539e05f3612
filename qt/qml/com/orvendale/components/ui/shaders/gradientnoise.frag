#version 440

// Twelve procedural colour fields over the item, picked by `preset` and read from a palette of up to six
// straight colours, turned by `gradientRotation` degrees about the centre, with optional film grain and
// a rounded edge anti-aliased over one unit of `size`. The output is premultiplied.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float radius;
    int preset;
    int colorCount;
    float scale;
    float warp;
    float grain;
    float gradientRotation;
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec4 color3;
    vec4 color4;
    vec4 color5;
};

const float PI = 3.14159265358979;

// Slot 5 also answers for every index outside 0 to 4.
vec3 colorN(int i)
{
    if (i == 0)
        return color0.rgb;
    if (i == 1)
        return color1.rgb;
    if (i == 2)
        return color2.rgb;
    if (i == 3)
        return color3.rgb;
    if (i == 4)
        return color4.rgb;
    return color5.rgb;
}

// The first `colorCount` colours spread evenly over t from 0 to 1. One colour is flat; none is black.
vec3 ramp(float t)
{
    if (colorCount <= 0)
        return vec3(0.0);
    if (colorCount == 1)
        return colorN(0);
    t = clamp(t, 0.0, 1.0);
    float f = t * float(colorCount - 1);
    float k = clamp(floor(f), 0.0, float(colorCount - 2));
    return mix(colorN(int(k)), colorN(int(k) + 1), f - k);
}

vec2 hash2(vec2 p)
{
    vec2 h = vec2(dot(p, vec2(127.1, 311.7)), dot(p, vec2(269.5, 183.3)));
    return -1.0 + 2.0 * fract(sin(h) * 43758.5453);
}

float gradientNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = dot(hash2(i), f);
    float b = dot(hash2(i + vec2(1.0, 0.0)), f - vec2(1.0, 0.0));
    float c = dot(hash2(i + vec2(0.0, 1.0)), f - vec2(0.0, 1.0));
    float d = dot(hash2(i + vec2(1.0, 1.0)), f - vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 p, int octaves)
{
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 6; ++i) {
        if (i >= octaves)
            break;
        sum += amplitude * gradientNoise(p);
        p *= 2.0;
        amplitude *= 0.5;
    }
    return sum;
}

// Adds one soft blob to a running colour sum (rgb) and weight sum (a).
vec4 splat(vec4 field, vec2 p, vec2 centre, vec3 col, float r, float sharpness)
{
    float e = length(p - centre) / r;
    float w = exp(-e * e * sharpness);
    return field + vec4(col * w, w);
}

vec3 preset_dawn(vec2 p)
{
    return ramp(p.y + sin(p.x * PI * 2.0 * scale) * 0.06 * warp);
}

vec3 preset_ocean(vec2 p)
{
    vec2 v = p - 0.5;
    float rho = length(v);
    float t = (atan(v.y, v.x) + PI) / (2.0 * PI);
    t = fract(t * scale + rho * 0.15 * warp);
    return ramp(t) * (0.85 + 0.15 * cos(rho * 8.0 * scale));
}

vec3 preset_aurora(vec2 p)
{
    vec2 v = (p - 0.5) * 3.0 * scale;
    float a = 0.0;
    float d = 0.5;
    for (int i = 0; i < 6; ++i) {
        a += cos(float(i) - d - a * v.x) * 0.8 * warp;
        d += sin(v.y * float(i) + a) * 0.8 * warp;
    }
    float x = cos(v.x * d + a) * 0.5 + 0.5;
    float y = cos(v.y * a + d) * 0.5 + 0.5;
    float z = cos((v.x + v.y) * (d + a) * 0.5) * 0.5 + 0.5;
    vec3 m1 = mix(colorN(0), colorN(1), x);
    vec3 m2 = mix(colorN(2), colorN(3), y);
    vec3 m3 = mix(m1, m2, z);
    return mix(m3, colorN(4), x * 0.35);
}

vec3 preset_candy(vec2 p)
{
    vec2 w = vec2(fbm(p * 1.8 * scale + vec2(33.0, 77.0), 3), fbm(p * 1.8 * scale + vec2(14.0, 51.0), 3));
    vec2 q = p + w * 0.14 * warp;
    float r = 0.7 / max(0.3, scale);
    vec4 field = vec4(0.0, 0.0, 0.0, 0.0001);
    field = splat(field, q, vec2(0.3, 0.35), colorN(0), r, 2.0);
    field = splat(field, q, vec2(0.7, 0.3), colorN(1), 0.93 * r, 2.0);
    field = splat(field, q, vec2(0.25, 0.75), colorN(2), 0.93 * r, 2.0);
    field = splat(field, q, vec2(0.8, 0.7), colorN(3), 0.86 * r, 2.0);
    return field.rgb / field.a;
}

vec3 preset_midnight(vec2 p)
{
    vec2 v = p - 0.5;
    float rho = length(v) * scale;
    vec3 col;
    if (rho < 0.2)
        col = mix(colorN(1), colorN(2), smoothstep(0.0, 0.2, rho));
    else if (rho < 0.45)
        col = mix(colorN(2), colorN(0), smoothstep(0.2, 0.45, rho));
    else
        col = mix(colorN(0), colorN(3), smoothstep(0.45, 0.8, rho));
    return col + colorN(3) * 0.04 * warp * cos(atan(v.y, v.x) * 6.0 + rho * 5.0);
}

vec3 preset_forest(vec2 p)
{
    vec2 v = (p - 0.5) * 4.0 * scale;
    for (int n = 1; n <= 7; ++n) {
        float i = float(n);
        float x = v.x + (0.6 / i) * sin(i * v.y + 0.3 * i) * warp + 1.0;
        float y = v.y + (0.6 / i) * sin(i * v.x + 0.3 * (i + 10.0)) * warp - 1.4;
        v = vec2(x, y);
    }
    float green = clamp(1.0 - sin(v.y), 0.0, 1.0);
    float blue = sin(v.x + v.y) * 0.5 + 0.5;
    vec3 m = mix(colorN(0), colorN(1), green);
    m = mix(m, colorN(2), blue);
    m = mix(m, colorN(3), clamp(cos(v.x * 0.5) * 0.5 + 0.5, 0.0, 1.0));
    m = mix(m, colorN(4), clamp(sin(v.y * 0.3) * 0.5 + 0.5, 0.0, 1.0) * 0.4);
    m = mix(m, colorN(5), clamp(cos(v.x + v.y) * 0.5 + 0.5, 0.0, 1.0) * 0.3);
    return clamp(m, 0.0, 1.0);
}

vec3 preset_electric(vec2 p)
{
    vec2 v = (p - 0.5) * 2.0 * scale;
    float a = 4.0 * v.y - sin(-3.0 * v.x + v.y) * warp;
    float turn = smoothstep(0.7 * cos(a), 0.7 * sin(a) + 1.0, cos(a - 4.0 * v.y) - sin(a + 3.0 * v.x));
    vec2 s = (v * cos(turn) + vec2(-v.y, v.x) * sin(turn)) * 0.5 + 0.5;
    vec3 col = mix(colorN(0), colorN(1), s.x);
    col = mix(col, colorN(2), s.y);
    col = mix(col, colorN(3), smoothstep(0.4, 0.6, s.x * s.y));
    col = col * (col + sqrt(clamp(col, 0.0, 1.0)) * 0.6);
    return clamp(col, 0.0, 1.0);
}

vec3 preset_terracotta(vec2 p)
{
    vec2 w = vec2(fbm(p * scale + vec2(28.0, 43.0), 2), fbm(p * scale + vec2(66.0, 9.0), 2));
    vec2 q = p + w * 0.04 * warp;
    float r = 0.7 / max(0.3, scale);
    vec4 field = vec4(0.0, 0.0, 0.0, 0.0001);
    field = splat(field, q, vec2(0.2, 0.25), colorN(0), r, 1.8);
    field = splat(field, q, vec2(0.8, 0.2), colorN(1), 0.93 * r, 1.8);
    field = splat(field, q, vec2(0.15, 0.8), colorN(2), r, 1.8);
    field = splat(field, q, vec2(0.85, 0.85), colorN(3), 0.93 * r, 1.8);
    return field.rgb / field.a;
}

vec3 preset_lagoon(vec2 p)
{
    float w1 = sin(p.x * PI * 1.6 * scale) * 0.1 * warp;
    float w2 = sin(p.x * PI * scale + 2.1) * 0.12 * warp;
    float w3 = sin(p.x * PI * 2.4 * scale + 4.7) * 0.06 * warp;
    return ramp(clamp(p.y + w1 + w2 + w3, 0.0, 1.0));
}

vec3 preset_cosmic(vec2 p)
{
    vec2 v = p - 0.5;
    float rho = length(v);
    float phi = atan(v.y, v.x);
    float turb = fbm(vec2(phi * 2.0, rho * 5.0 * scale) + vec2(4.0, 58.0), 4);
    float t = clamp(rho * 1.4 + turb * 0.25 * warp, 0.0, 1.0);
    return mix(ramp(t), colorN(colorCount - 1), exp(-8.0 * rho) * 0.85);
}

vec3 preset_mono(vec2 p)
{
    vec2 q = clamp(p, 0.0, 1.0);
    vec3 top = mix(colorN(0), colorN(1), q.x);
    vec3 bottom = mix(colorN(2), colorN(3), q.x);
    return mix(top, bottom, q.y);
}

vec3 preset_harmonized(vec2 p)
{
    vec2 v = p - 0.5;
    v.x += sin(v.y * 4.0 * scale) * 0.04 * warp;
    v.y += sin(v.x * 3.0 * scale) * 0.05 * warp;
    float h = smoothstep(-0.3, 0.2, v.x);
    vec3 l1 = mix(colorN(0), colorN(1), h);
    vec3 l2 = mix(colorN(2), colorN(3), h);
    float s = clamp((0.05 - v.y) / 0.25, 0.0, 1.0);
    return mix(l1, l2, s * s * (3.0 - 2.0 * s));
}

vec3 field(vec2 p)
{
    if (preset == 0)
        return preset_dawn(p);
    if (preset == 1)
        return preset_ocean(p);
    if (preset == 2)
        return preset_aurora(p);
    if (preset == 3)
        return preset_candy(p);
    if (preset == 4)
        return preset_midnight(p);
    if (preset == 5)
        return preset_forest(p);
    if (preset == 6)
        return preset_electric(p);
    if (preset == 7)
        return preset_terracotta(p);
    if (preset == 8)
        return preset_lagoon(p);
    if (preset == 9)
        return preset_cosmic(p);
    if (preset == 10)
        return preset_mono(p);
    return preset_harmonized(p);
}

// Negative inside the rounded rectangle of `size` centred on the origin.
float roundedRectSDF(vec2 pos, vec2 halfSize, float r)
{
    vec2 q = abs(pos) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 uv = qt_TexCoord0;
    float theta = gradientRotation * PI / 180.0;
    vec2 d = uv - 0.5;
    vec2 p = vec2(0.5 + cos(theta) * d.x + sin(theta) * d.y, 0.5 - sin(theta) * d.x + cos(theta) * d.y);

    vec3 rgb = field(p);
    // The grain belongs to the item's pixels, so it never turns with the field.
    if (grain > 0.001)
        rgb += vec3(hash2(uv * size + vec2(3.1, 9.7)).x * grain);

    float dist = roundedRectSDF((uv - 0.5) * size, size * 0.5, radius);
    float a = 1.0 - smoothstep(-0.5, 0.5, dist);
    fragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0) * (a * qt_Opacity);
}
