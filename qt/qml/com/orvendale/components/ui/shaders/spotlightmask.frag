#version 440

// The spotlight darkening: the colour (premultiplied, as the effect hands it over) wherever the mask
// holds no coverage at all; any coverage cuts the darkening out with a hard edge. Outside a rectangle of
// `size` with corner radii of their own (top-left, top-right, bottom-right, bottom-left) nothing is drawn.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 size;
    vec4 radius;
};

layout(binding = 1) uniform sampler2D mask;

float insideCorners()
{
    vec2 p = (qt_TexCoord0 - 0.5) * size;
    float rad = p.x > 0.0 ? (p.y < 0.0 ? radius.y : radius.z) : (p.y < 0.0 ? radius.x : radius.w);
    vec2 q = abs(p) - size * 0.5 + vec2(rad);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - rad;
    return 1.0 - smoothstep(-0.5, 0.5, d);
}

void main()
{
    float cut = step(0.001, texture(mask, qt_TexCoord0).a);
    float cover = (1.0 - cut) * insideCorners();
    if (color.a * cover < 0.001) {
        fragColor = vec4(0.0);
        return;
    }
    fragColor = color * cover * qt_Opacity;
}
