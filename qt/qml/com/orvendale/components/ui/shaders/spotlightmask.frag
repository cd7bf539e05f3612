#version 440

// The spotlight darkening: the colour (premultiplied, as the effect hands it over) wherever the mask
// holds no coverage at all; any coverage cuts the darkening out with a hard edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
};

layout(binding = 1) uniform sampler2D mask;

void main()
{
    float cut = step(0.001, texture(mask, qt_TexCoord0).a);
    float alpha = color.a * (1.0 - cut);
    if (alpha < 0.001) {
        fragColor = vec4(0.0);
        return;
    }
    fragColor = color * (1.0 - cut) * qt_Opacity;
}
