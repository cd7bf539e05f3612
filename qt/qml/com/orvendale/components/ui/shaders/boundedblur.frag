#version 440

// Blends the unblurred capture and the five pyramid levels, then tints and brightens the result.
// Colours are premultiplied, and so is `color` as the scene graph hands it over.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 weights1;
    vec2 weights2;
    float brightness;
    bool colorize;
    vec4 color;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D source1;
layout(binding = 3) uniform sampler2D source2;
layout(binding = 4) uniform sampler2D source3;
layout(binding = 5) uniform sampler2D source4;
layout(binding = 6) uniform sampler2D source5;

void main()
{
    // Levels without weight are not read: every sampler holds a valid texture, but the reads cost fill rate.
    vec2 t = qt_TexCoord0;
    vec4 c = vec4(0.0);
    if (weights1.x > 0.0)
        c += weights1.x * texture(source, t);
    if (weights1.y > 0.0)
        c += weights1.y * texture(source1, t);
    if (weights1.z > 0.0)
        c += weights1.z * texture(source2, t);
    if (weights1.w > 0.0)
        c += weights1.w * texture(source3, t);
    if (weights2.x > 0.0)
        c += weights2.x * texture(source4, t);
    if (weights2.y > 0.0)
        c += weights2.y * texture(source5, t);
    if (colorize)
        c = color * c.a;
    c.rgb += brightness * c.a;
    fragColor = c * qt_Opacity;
}
