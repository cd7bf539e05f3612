#version 440

// The onboarding advance button: a glassy rounded body whose bevelled rim catches light from above, with
// an optional light that runs clockwise around the outline from the top centre (or stands still as an
// even halo). The quad is the body grown by `padding` on every side. The output is premultiplied.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float phase;
    float strength;
    float moving;
    float hoverAmount;
    float pressAmount;
    float cornerRadius;
    float uiScale;
    float padding;
    vec2 resolution;
    vec4 baseColor;
    vec4 accentColor;
};

const float PI = 3.14159265358979;

float gaussian(float d, float s)
{
    float t = d / s;
    return exp(-0.5 * t * t);
}

vec3 toLinear(vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

vec3 toSrgb(vec3 c)
{
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// Clockwise distance along the outline from the top centre.
float outlinePosition(vec2 p, vec2 straight, float radius, float quarter)
{
    vec2 a = abs(p);
    vec2 c = a - straight;
    float d;
    if (c.x > 0.0 && c.y > 0.0)
        d = straight.x + radius * (PI / 2.0 - atan(c.y, c.x));
    else if (c.x > c.y)
        d = straight.x + radius * PI / 2.0 + straight.y - clamp(a.y, 0.0, straight.y);
    else
        d = clamp(a.x, 0.0, straight.x);
    if (p.x >= 0.0 && p.y <= 0.0)
        return d;
    if (p.x >= 0.0)
        return 2.0 * quarter - d;
    if (p.y >= 0.0)
        return 2.0 * quarter + d;
    return 4.0 * quarter - d;
}

void main()
{
    float scale = max(uiScale, 0.5);
    vec2 halfSize = max(resolution * 0.5 - vec2(padding), vec2(1.0));
    float radius = clamp(cornerRadius, 0.0, min(halfSize.x, halfSize.y));
    vec2 straight = halfSize - vec2(radius);

    vec2 p = qt_TexCoord0 * resolution - resolution * 0.5;
    vec2 q = abs(p) - straight;
    float edge = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;

    float w = abs(dFdx(edge)) + abs(dFdy(edge));
    float aa = max(w, 0.5);
    float coverage = 1.0 - smoothstep(-aa / 2.0, aa / 2.0, edge);

    vec4 surface = vec4(0.0);
    if (coverage > 0.0) {
        vec2 signs = vec2(p.x < 0.0 ? -1.0 : 1.0, p.y < 0.0 ? -1.0 : 1.0);
        vec2 n;
        if (max(q.x, q.y) > 0.0)
            n = normalize(max(q, vec2(0.0))) * signs;
        else
            n = q.x > q.y ? vec2(signs.x, 0.0) : vec2(0.0, signs.y);
        float depth = max(-edge, 0.0);
        float bevel = 1.0 - smoothstep(0.0, 2.5 * scale, depth);
        float nz = sqrt(max(0.0, 1.0 - bevel * bevel));
        float fresnel = 0.04 + 0.96 * pow(1.0 - nz, 5.0);
        vec2 light = normalize(vec2(-0.35, -1.0));
        float upper = max(dot(n, light), 0.0);
        float lower = max(dot(n, -light), 0.0);
        float reflection = (0.02 + (fresnel - 0.04) * (0.28 + 0.54 * upper + 0.26 * lower)
                            + bevel * bevel * (0.28 + 0.20 * upper + 0.10 * lower))
                           * mix(1.0, 0.6, pressAmount);

        float v = clamp((p.y + halfSize.y) / (2.0 * halfSize.y), 0.0, 1.0);
        vec3 face = baseColor.rgb * mix(1.04, 0.88, v);
        face = mix(face, accentColor.rgb, 0.05 * hoverAmount);
        face = face * (1.0 - 0.1 * pressAmount);

        vec3 linear = toLinear(clamp(face, 0.0, 1.0));
        float luminance = dot(linear, vec3(0.2126, 0.7152, 0.0722));
        linear *= min(1.0, 0.16875 / max(luminance, 0.00001));
        face = toSrgb(linear);

        vec3 reflected = mix(accentColor.rgb, vec3(1.0), 0.76 + 0.08 * hoverAmount);
        face = mix(face, reflected, min(reflection, 0.94));
        surface = vec4(face, 1.0) * coverage;
    }

    if (strength > 0.0 && edge >= -5.0 * scale) {
        float quarter = straight.x + straight.y + radius * PI / 2.0;
        float perimeter = 4.0 * quarter;
        float position = outlinePosition(p, straight, radius, quarter);
        float along = mod(position - phase * perimeter + perimeter / 2.0, perimeter) - perimeter / 2.0;

        float tail = along > 0.0 ? gaussian(along, 6.0 * scale)
                                 : gaussian(along, min(0.13 * perimeter, 50.0 * scale));
        float head = gaussian(along, 7.0 * scale);
        float beam = mix(1.0, tail, moving);

        float halo = gaussian(edge, edge < 0.0 ? 1.8 * scale : 5.0 * scale) * beam * 0.55;
        float bloom = gaussian(edge, edge < 0.0 ? 1.0 * scale : 2.4 * scale) * beam * 0.40;
        float core = gaussian(edge, max(0.6 * w, 0.55)) * beam * 0.95 * moving;

        vec3 haloColor = mix(accentColor.rgb, vec3(1.0), 0.35);
        vec3 bloomColor = mix(accentColor.rgb, vec3(1.0), 0.6);
        vec3 coreColor = mix(accentColor.rgb, vec3(1.0), mix(0.65, 0.88, head));
        float glint = gaussian(along, 2.2 * scale) * gaussian(edge, 0.8 * scale) * 0.9 * moving;

        vec3 lit = haloColor * halo;
        lit = bloomColor * bloom + lit * (1.0 - bloom);
        lit = coreColor * core + lit * (1.0 - core);
        float alpha = 1.0 - (1.0 - halo) * (1.0 - bloom) * (1.0 - core);
        lit = vec3(glint) + lit * (1.0 - glint);
        alpha = glint + alpha * (1.0 - glint);
        vec4 result = vec4(lit, alpha) * strength;
        surface = result + surface * (1.0 - result.a);
    }

    fragColor = surface * qt_Opacity;
}
