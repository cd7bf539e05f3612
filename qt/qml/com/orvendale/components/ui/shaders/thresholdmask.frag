#version 440

// Keeps the source where the mask's alpha passes the threshold, with a soft step of `spread` below it.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float threshold;
    float spread;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D maskSource;

void main()
{
    float alpha = texture(maskSource, qt_TexCoord0).a;
    float high = threshold * (1.0 + spread);
    float kept = spread > 0.0 ? smoothstep(high - spread, high, alpha) : float(alpha > threshold);
    fragColor = texture(source, qt_TexCoord0) * kept * qt_Opacity;
}
