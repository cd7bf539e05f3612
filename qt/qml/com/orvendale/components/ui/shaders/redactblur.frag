#version 440

// The blurred region cut back to the coverage of the unblurred one, so that no blurred alpha spreads
// past the crop's edge or into rounded corners.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D originalSource;

void main()
{
    vec4 blurred = texture(source, qt_TexCoord0);
    float coverage = texture(originalSource, qt_TexCoord0).a;
    vec3 colour = blurred.a > 0.0 ? blurred.rgb / blurred.a : vec3(0.0);
    fragColor = vec4(colour * coverage, coverage) * qt_Opacity;
}
