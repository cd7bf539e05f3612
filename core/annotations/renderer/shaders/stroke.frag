#version 440

layout(location = 0) in vec2 v_p;
layout(location = 1) in vec2 v_p0;
layout(location = 2) in vec2 v_p1;
layout(location = 3) in vec2 v_radii;
layout(location = 4) flat in float v_valid;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float _pad1;
    float _pad2;
    float _pad3;
    vec4 strokeColor;
};

void main()
{
    if (v_valid < 0.5)
        discard;

    vec2 axis = v_p1 - v_p0;
    float len = length(axis);
    if (len <= 0.0001)
        discard;
    vec2 t = axis / len;

    float x = dot(v_p - v_p0, t);
    float d0 = distance(v_p, v_p0);
    float d1 = distance(v_p, v_p1);
    float r0 = v_radii.x;
    float r1 = v_radii.y;

    // Past a circle's tangent point the hull is that circle itself.
    float c = (r0 - r1) / len;
    float cos0 = x / max(d0, 0.0001);
    float cos1 = (x - len) / max(d1, 0.0001);
    if (cos0 < c && d0 > r0)
        discard;
    if (cos1 > c && d1 > r1)
        discard;

    fragColor = vec4(strokeColor.rgb * strokeColor.a, strokeColor.a) * qt_Opacity;
}
