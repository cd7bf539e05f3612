#version 440

// One level of the blur pyramid: four taps on two skewed diagonals, one level unit from the centre.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 sampleOffset;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 a = sampleOffset * vec2(1.0, 0.33);
    vec2 b = sampleOffset * vec2(0.33, -1.0);
    vec4 sum = texture(source, qt_TexCoord0 + a) + texture(source, qt_TexCoord0 - a)
        + texture(source, qt_TexCoord0 + b) + texture(source, qt_TexCoord0 - b);
    fragColor = sum * 0.25 * qt_Opacity;
}
