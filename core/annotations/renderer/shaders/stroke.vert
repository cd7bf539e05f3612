#version 440

// Each segment is a quad around a tapered capsule: the hull of a circle of radius r0 at p0 and one
// of radius r1 at p1. The quad's long sides lie on the circles' two common outer tangents.

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inP0;
layout(location = 2) in vec2 inP1;
layout(location = 3) in vec2 inRadii;
layout(location = 4) in float inCornerId;

layout(location = 0) out vec2 v_p;
layout(location = 1) out vec2 v_p0;
layout(location = 2) out vec2 v_p1;
layout(location = 3) out vec2 v_radii;
layout(location = 4) flat out float v_valid;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float _pad1;
    float _pad2;
    float _pad3;
    vec4 strokeColor;
};

out gl_PerVertex { vec4 gl_Position; };

void collapse()
{
    v_p = inP0;
    v_valid = 0.0;
    gl_Position = qt_Matrix * vec4(inP0, 0.0, 1.0);
}

void main()
{
    v_p0 = inP0;
    v_p1 = inP1;
    v_radii = inRadii;

    vec2 axis = inP1 - inP0;
    float len = length(axis);
    int corner = int(inCornerId + 0.5);
    if (len <= 0.0001) {
        collapse();
        return;
    }

    float r0 = inRadii.x;
    float r1 = inRadii.y;
    float c = (r0 - r1) / len;
    if (abs(c) >= 1.0) {
        // One circle holds the other: its neighbours' circles cover the spot.
        collapse();
        return;
    }

    vec2 t = axis / len;
    vec2 n = vec2(-t.y, t.x);
    float k = sqrt((1.0 + c) / (1.0 - c));
    float normalFactor = corner < 2 ? k : 1.0 / k;
    if (normalFactor > 10.0 || normalFactor < 0.1) {
        collapse();
        return;
    }

    vec2 base = corner < 2 ? inP0 : inP1;
    float radius = corner < 2 ? r0 : r1;
    float alongT = corner < 2 ? -1.0 : 1.0;
    float alongN = (corner == 1 || corner == 2) ? 1.0 : -1.0;
    vec2 position = base + t * (alongT * radius) + n * (alongN * radius) * normalFactor;

    v_p = position;
    v_valid = 1.0;
    gl_Position = qt_Matrix * vec4(position, 0.0, 1.0);
}
