#version 440

// Combines the row distances of the first pass with the vertical offsets into a Euclidean distance and
// fills everything within outlineWidth, with a soft edge one unit wide. Only the red, green and blue of
// outlineColor are used; the strength comes from outlineOpacity alone.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 outlineColor;
    float outlineWidth;
    float outlineOpacity;
    vec2 sourceSize;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float reach = outlineWidth + 1.0;
    float step = 1.0 / sourceSize.y;
    float minDistSq = reach * reach;
    for (float y = -outlineWidth; y <= outlineWidth; y += 1.0) {
        float e = textureLod(source, qt_TexCoord0 + vec2(0.0, y * step), 0.0).a;
        float h = e >= 0.001 ? (1.0 - e) * reach : reach;
        minDistSq = min(minDistSq, h * h + y * y);
    }
    if (minDistSq >= reach * reach) {
        fragColor = vec4(0.0);
        return;
    }
    float t = clamp(outlineWidth + 0.5 - sqrt(minDistSq), 0.0, 1.0);
    float alpha = t * t * (3.0 - 2.0 * t) * outlineOpacity;
    fragColor = vec4(outlineColor.rgb * alpha, alpha);
}
