#version 440

// Cuts the source texture to a rectangle of `size` whose corners have radii of their own (top-left,
// top-right, bottom-right, bottom-left), with an edge one unit of `size` wide. The rectangle shows the
// part `sourceRect` of the texture, in texture coordinates. Colours stay premultiplied.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 1) in vec2 sourceCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    vec4 radius;
    vec4 sourceRect;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, sourceCoord);
    vec2 p = (qt_TexCoord0 - 0.5) * size;
    vec2 b = size * 0.5;
    float rad = p.x > 0.0 ? (p.y < 0.0 ? radius.y : radius.z) : (p.y < 0.0 ? radius.x : radius.w);
    vec2 q = abs(p) - b + vec2(rad);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - rad;
    float a = 1.0 - smoothstep(-0.5, 0.5, d);
    fragColor = c * (a * qt_Opacity);
}
