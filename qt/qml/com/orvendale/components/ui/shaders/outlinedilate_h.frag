#version 440

// For every pixel, the distance to the nearest covered pixel of its row within reach, encoded in alpha
// as 1 - distance / reach. A partly covered sample counts (1 - alpha) units farther away.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float outlineWidth;
    vec2 sourceSize;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float reach = outlineWidth + 1.0;
    float step = 1.0 / sourceSize.x;
    float minDist = reach;
    for (float x = -outlineWidth; x <= outlineWidth; x += 1.0) {
        float a = textureLod(source, qt_TexCoord0 + vec2(x * step, 0.0), 0.0).a;
        float dist = a >= 0.01 ? abs(x) + (1.0 - a) : reach;
        minDist = min(minDist, dist);
    }
    fragColor = vec4(0.0, 0.0, 0.0, 1.0 - minDist / reach);
}
