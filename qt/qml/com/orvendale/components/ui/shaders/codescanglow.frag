#version 440

// The animated band around a code's box: a rim and a coloured bloom that follow the box's rounded
// outline, modulated by slow lumps, a 4-second breath and two drifting ripples. Every time term runs a
// whole number of cycles in the 12-second loop of `time`. Transparent inside the box and beyond the band.
// The output is premultiplied; the bloom adds colour without coverage.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float glowIntensity;
    float glowPadding;
    float cornerRadius;
    vec2 resolution;
    vec2 selRectPos;
    vec2 selRectSize;
    vec4 glowColor;
};

const float TAU = 6.28318530717959;

void main()
{
    vec2 pixel = qt_TexCoord0 * resolution;
    vec2 halfSize = selRectSize * 0.5;
    vec2 centre = selRectPos + halfSize;
    float r = min(cornerRadius, min(halfSize.x, halfSize.y));
    vec2 d = abs(pixel - centre) - (halfSize - r);
    float sdf = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r;
    if (sdf < 0.0 || sdf > glowPadding) {
        fragColor = vec4(0.0);
        return;
    }

    vec2 lp = pixel * 0.012;
    float lt = TAU * time / 12.0;
    float lump = sin(0.9 * lp.x + 0.7 * lp.y + 2.0 * lt) + 0.7 * cos(1.4 * lp.x - 1.1 * lp.y - lt)
        + 0.5 * sin(1.8 * (lp.x + lp.y) + 3.0 * lt);
    float lumpNorm = clamp(0.227 * lump + 0.5, 0.0, 1.0);
    float lumpMod = mix(0.55, 1.0, lumpNorm);

    float edgeProximity = (1.0 - smoothstep(0.0, glowPadding, sdf)) * lumpMod;
    float pulse = 0.9 + 0.1 * sin(TAU * time * 0.25);
    float rim = clamp(2.0 * pow(edgeProximity, 4.0) * pulse * glowIntensity, 0.0, 1.0) * 0.85;
    float bloom = clamp(0.5 * edgeProximity * pulse * glowIntensity, 0.0, 1.0) * 0.7;

    float mask = 1.0 - smoothstep(0.0, 0.35 * glowPadding, sdf);
    float boost = mask * mask * lumpNorm;
    rim = clamp(rim + 0.85 * boost, 0.0, 1.0);
    bloom = clamp(bloom + 0.45 * boost, 0.0, 1.0);

    vec2 rp = pixel * 0.014;
    float tr = lt;
    float drift = 0.3 * sin(2.0 * tr);
    float freqY = 1.1 + 0.25 * sin(2.0 * tr);
    float freqX = 0.7 + 0.2 * cos(3.0 * tr);
    float freqMain = 1.4 + 0.3 * sin(tr);
    float warp = sin(rp.y * freqY + tr + drift) + 0.55 * cos(rp.x * freqX - tr + drift);
    float w1 = sin((rp.x + 0.45 * warp) * freqMain + 2.0 * tr + drift);
    float w2 = sin(2.0 * rp.x + 1.6 * rp.y + 0.3 * warp - 3.0 * tr);
    float w3 = sin(3.3 * rp.x - 2.7 * rp.y + 0.2 * warp + 3.0 * tr + 0.5 * drift);
    float ripple = (0.5 * w1 + 0.3 * w2 + 0.2 * w3) * 0.5 + 0.5;

    float edgeSharp = edgeProximity * edgeProximity;
    rim = rim * (0.92 + 0.16 * ripple);
    float peak = smoothstep(0.78, 0.96, ripple) * edgeSharp;
    rim = clamp(rim + 0.4 * peak, 0.0, 1.0);

    float w1b = sin(rp.y * freqY + 3.0 * tr + drift + 2.5);
    float w2b = sin(2.3 * rp.x + 1.4 * rp.y - 2.0 * tr + 1.7);
    float w3b = sin(2.7 * rp.x - 3.1 * rp.y + 3.0 * tr + 0.5 * drift + 3.1);
    float ripple2 = (0.5 * w1b + 0.3 * w2b + 0.2 * w3b) * 0.5 + 0.5;
    float peak2 = smoothstep(0.82, 0.97, ripple2) * edgeSharp;

    vec3 colour = mix(glowColor.rgb, vec3(1.0), 0.25 * peak2);
    fragColor = vec4(colour * (rim + bloom), rim) * qt_Opacity;
}
