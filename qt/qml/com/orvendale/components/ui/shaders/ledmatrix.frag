#version 440

// The robot's face as an LED dot matrix: one colour per grid cell, drawn as a round dot with a soft edge,
// mixed with the plain image by dotMix. Colours are premultiplied, so every channel is scaled.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 gridSize;
    float dotRadius;
    float softness;
    float dotMix;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 cell = uv * gridSize;
    vec2 cellUv = fract(cell);
    vec2 sampleUv = (floor(cell) + 0.5) / gridSize;
    vec4 c = texture(source, sampleUv);
    float d = distance(cellUv, vec2(0.5));
    float mask = 1.0 - smoothstep(dotRadius - softness, dotRadius + softness, d);
    vec4 plain = texture(source, uv);
    fragColor = mix(plain, c * mask, clamp(dotMix, 0.0, 1.0)) * qt_Opacity;
}
