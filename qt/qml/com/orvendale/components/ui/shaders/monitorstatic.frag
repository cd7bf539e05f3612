#version 440

// Burst static over the desk monitor: sparse bright cells that reshuffle 24 times a second and a few
// horizontal streaks, generated rather than sampled. The output is premultiplied grey.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float amount;
    float time;
    float rows;
    float cells;
};

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

void main()
{
    if (amount <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec2 uv = qt_TexCoord0;
    float row = floor(uv.y * rows);
    float tick = floor(time * 24.0);
    float n = smoothstep(0.55, 1.0, hash(vec2(floor(uv.x * cells) + tick, row + tick)));
    float band = hash(vec2(row, tick * 1.7)) >= 0.972 ? 1.0 : 0.0;
    float streak = band * (0.45 + 0.35 * hash(vec2(tick, row)));
    float value = clamp(0.7 * n + streak + 0.05, 0.0, 1.0) * amount;
    fragColor = vec4(value) * qt_Opacity;
}
