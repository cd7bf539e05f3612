#version 440

// The bounded blur's blend in one pass. Level i of that blur is four taps on two skewed diagonals,
// 2^i pixels out, over level i - 1, itself a blur of the levels before; here the same four taps read
// the mip level whose texels are 2^i pixels, whose filtered texels stand in for that earlier softness.
// Colours are premultiplied, and so is `color`.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 weights1;
    vec2 weights2;
    vec2 pixel;
    float texelPixels;
    bool colorize;
    vec4 color;
};

layout(binding = 1) uniform sampler2D source;

vec4 level(float i)
{
    float reach = exp2(i);
    vec2 a = pixel * reach * vec2(1.0, 0.33);
    vec2 b = pixel * reach * vec2(0.33, -1.0);
    float lod = max(0.0, i - log2(texelPixels));
    vec2 t = qt_TexCoord0;
    return 0.25 * (textureLod(source, t + a, lod) + textureLod(source, t - a, lod)
                   + textureLod(source, t + b, lod) + textureLod(source, t - b, lod));
}

void main()
{
    // Levels without weight are not read.
    vec4 c = vec4(0.0);
    if (weights1.x > 0.0)
        c += weights1.x * textureLod(source, qt_TexCoord0, 0.0);
    if (weights1.y > 0.0)
        c += weights1.y * level(1.0);
    if (weights1.z > 0.0)
        c += weights1.z * level(2.0);
    if (weights1.w > 0.0)
        c += weights1.w * level(3.0);
    if (weights2.x > 0.0)
        c += weights2.x * level(4.0);
    if (weights2.y > 0.0)
        c += weights2.y * level(5.0);
    if (colorize)
        c = color * c.a;
    fragColor = c * qt_Opacity;
}
