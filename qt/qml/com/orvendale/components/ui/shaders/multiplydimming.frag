#version 440

// The factor the blend multiplies the destination by, in every channel.
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float level;
};

void main()
{
    fragColor = vec4(level);
}
