#version 440

// Multiplies the source by the tint where the mask's alpha says so; the source keeps its alpha.
// Both textures cover the same sheet, so one coordinate addresses the same pixel in each.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 tintColor;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D mask;

void main()
{
    vec4 src = texture(source, qt_TexCoord0);
    float m = texture(mask, qt_TexCoord0).a;
    vec3 rgb = mix(src.rgb, src.rgb * tintColor.rgb, m);
    fragColor = vec4(rgb, src.a) * qt_Opacity;
}
