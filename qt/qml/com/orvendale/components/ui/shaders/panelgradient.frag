#version 440

// Colours the shape in the layer with a gradient from topColor at its top edge to bottomColor at its bottom
// edge. The shape's coverage is the only mask: the colours' own alpha is not used. The output is premultiplied.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 topColor;
    vec4 bottomColor;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float coverage = texture(source, qt_TexCoord0).a;
    vec3 rgb = mix(topColor.rgb, bottomColor.rgb, qt_TexCoord0.y);
    fragColor = vec4(rgb * coverage, coverage) * qt_Opacity;
}
