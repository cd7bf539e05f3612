#version 440

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float glowIntensity;
    float glowPadding;
    float glowRadius;
    float saturation;
    float sweepTime;
    float sweepBaseBrightness;
    vec2 resolution;
    vec2 selRectPos;
    vec2 selRectSize;
};

const float TAU = 6.28318530718;

// Every time term completes whole cycles over the 12 s loop of `time`.
void main()
{
    vec2 pixel = qt_TexCoord0 * resolution;
    vec2 halfSize = selRectSize * 0.5;
    vec2 d = abs(pixel - (selRectPos + halfSize)) - halfSize;
    float sdf = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);

    if (sdf < 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    if (sdf > glowPadding) {
        fragColor = vec4(0.0, 0.0, 0.0, 0.5) * qt_Opacity;
        return;
    }

    // A zero extent, as at the first instant of a drag, gives 0 before the selection and 1 after it.
    vec2 uv = clamp((pixel - selRectPos) / max(selRectSize, vec2(1e-4)), 0.0, 1.0);

    vec2 lp = pixel * 0.005;
    float lt = TAU * time / 12.0;
    float lump = sin(0.9 * lp.x + 0.7 * lp.y + 2.0 * lt) + 0.7 * cos(1.4 * lp.x - 1.1 * lp.y - lt)
        + 0.5 * sin(1.8 * (lp.x + lp.y) + 3.0 * lt);
    float lumpNorm = clamp(0.227 * lump + 0.5, 0.0, 1.0);
    float lumpMod = mix(0.45, 1.0, lumpNorm);
    float edgeProximity = (1.0 - smoothstep(0.0, glowPadding, sdf)) * lumpMod;

    vec3 palette[4] = vec3[4](vec3(0.15, 0.45, 1.0), vec3(1.0, 0.25, 0.6), vec3(0.55, 0.25, 1.0),
                              vec3(1.0, 0.5, 0.15));
    int slot = int(floor(mod(time, 4.0)));
    float f = fract(time);
    vec3 c0 = palette[slot % 4];
    vec3 c1 = palette[(slot + 1) % 4];
    vec3 c2 = palette[(slot + 2) % 4];
    vec3 c3 = palette[(slot + 3) % 4];
    vec3 topLeft = mix(c0, c1, f);
    vec3 topRight = mix(c1, c2, f);
    vec3 bottomRight = mix(c2, c3, f);
    vec3 bottomLeft = mix(c3, c0, f);
    vec3 colour = mix(mix(topLeft, topRight, uv.x), mix(bottomLeft, bottomRight, uv.x), uv.y) * sweepBaseBrightness;

    float pulse = 0.9 + 0.1 * sin(TAU * time * 0.25);
    float rim = clamp(2.0 * pow(edgeProximity, 4.0) * pulse * glowIntensity, 0.0, 1.0) * 0.8;
    float bloom = clamp(0.5 * edgeProximity * pulse * glowIntensity, 0.0, 1.0) * 0.8;

    float mask = 1.0 - smoothstep(0.0, 0.35 * glowPadding, sdf);
    float boost = mask * mask * lumpNorm;
    rim = clamp(rim + 0.85 * boost, 0.0, 1.0);
    bloom = clamp(bloom + 0.5 * boost, 0.0, 1.0);

    vec2 rp = pixel * 0.006;
    float tr = TAU * time / 12.0;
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
    rim = clamp(rim + 0.5 * peak, 0.0, 1.0);

    float w1b = sin(rp.y * freqY + 3.0 * tr + drift + 2.5);
    float w2b = sin(2.3 * rp.x + 1.4 * rp.y - 2.0 * tr + 1.7);
    float w3b = sin(2.7 * rp.x - 3.1 * rp.y + 3.0 * tr + 0.5 * drift + 3.1);
    float ripple2 = (0.5 * w1b + 0.3 * w2b + 0.2 * w3b) * 0.5 + 0.5;
    float peak2 = smoothstep(0.82, 0.97, ripple2) * edgeSharp;
    colour = mix(colour, vec3(1.0), 0.3 * peak2);

    // The colour may exceed the alpha: an added glow that lightens what lies below.
    fragColor = vec4(colour * (rim + bloom), rim + 0.5 * (1.0 - rim)) * qt_Opacity;
}
