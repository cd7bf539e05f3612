#version 440

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 qt_TexCoord0;
layout(location = 1) out vec2 sourceCoord;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    vec4 radius;
    vec4 sourceRect;
};

void main()
{
    qt_TexCoord0 = qt_MultiTexCoord0;
    sourceCoord = sourceRect.xy + qt_MultiTexCoord0 * sourceRect.zw;
    gl_Position = qt_Matrix * qt_Vertex;
}
