#version 440

// One direction of a redaction's Gaussian blur: taps out to three deviations on either side, each read
// from the mip level whose texels are as wide as the gap between taps, so that a tap stands for the whole
// gap and no detail slips between two taps.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 tapStep;
    float tapTexels;
    float sigmaTaps;
};

layout(binding = 1) uniform sampler2D source;

const int kTaps = 12;

void main()
{
    if (sigmaTaps <= 0.0) {
        fragColor = texture(source, qt_TexCoord0) * qt_Opacity;
        return;
    }
    float lod = max(0.0, log2(tapTexels));
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -kTaps; i <= kTaps; ++i) {
        float weight = exp(-0.5 * float(i * i) / (sigmaTaps * sigmaTaps));
        sum += weight * textureLod(source, qt_TexCoord0 + float(i) * tapStep, lod);
        total += weight;
    }
    fragColor = sum / total * qt_Opacity;
}
