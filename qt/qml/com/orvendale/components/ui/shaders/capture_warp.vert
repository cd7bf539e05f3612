#version 440

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 qt_TexCoord0;
layout(location = 1) out float v_progress;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float t;
    float staggerScale;
    vec2 anchorUV;
    vec2 targetTopLeftPx;
    vec2 targetSizePx;
    vec2 sizePx;
    vec4 backdrop;
};

const float stretchEnd = 0.62;
const float bouncePeak = 0.09;
const float pi = 3.14159265;

// The plane peels from its selection toward the card, vertices near the anchor corner first, then the
// landed image pulses once about the target's centre.
void main()
{
    vec2 uv = qt_MultiTexCoord0;
    vec2 rest = qt_Vertex.xy;
    vec2 target = targetTopLeftPx + uv * targetSizePx;
    float ct = clamp(t, 0.0, 1.0);
    vec2 position;
    float progress;
    if (ct < stretchEnd) {
        float s = ct / stretchEnd;
        float d = distance(uv, anchorUV);
        float tv = clamp((s - d * staggerScale) / max(1.0 - staggerScale, 0.0001), 0.0, 1.0);
        float blend = tv * tv * (3.0 - 2.0 * tv);
        position = rest + (target - rest) * blend;
        progress = tv;
    } else {
        float b = (ct - stretchEnd) / (1.0 - stretchEnd);
        float k = 1.0 + bouncePeak * sin(pi * b);
        vec2 centre = targetTopLeftPx + targetSizePx * 0.5;
        position = centre + (target - centre) * k;
        progress = 1.0;
    }
    v_progress = progress;
    qt_TexCoord0 = uv;
    gl_Position = qt_Matrix * vec4(position, qt_Vertex.zw);
}
