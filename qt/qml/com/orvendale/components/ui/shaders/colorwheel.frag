#version 440

// The colour wheel's two quarters on a surface whose bottom edge holds the centre: the left quarter runs
// through the hues from white at the centre to the full hue at the rim, the right quarter from a grey ramp
// along the bottom edge to the selected hue at the top. The 3 px column over the centre stays empty and
// the outer 2 px fade out. The output is premultiplied.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float selectedHue;
    float centerX;
    float centerY;
    float radius;
    float huePadding;
};

const float PI = 3.14159265358979;
const float HALF_PI = 1.5707963267949;
const float TWO_PI = 6.28318530717959;
const float RIM_WIDTH = 2.0;
const float HUE_KNEE = 0.3;
const float TONE_KNEE = 0.6;
const float TONE_START = 2.0;
const float BOTTOM_ROW_ANGLE = 0.01;

// The fully saturated colour of a hue at lightness 0.5.
vec3 hueColor(float hue)
{
    float sector = fract(hue) * 6.0;
    return clamp(vec3(abs(sector - 3.0) - 1.0, 2.0 - abs(sector - 2.0), 2.0 - abs(sector - 4.0)), 0.0, 1.0);
}

vec3 hueArcColor(float angle, float d)
{
    float start = PI + huePadding;
    float end = PI + HALF_PI - huePadding;
    vec3 edge = hueColor(clamp((angle - start) / (end - start), 0.0, 1.0));
    float t = min(d / radius, 1.0);
    if (t < HUE_KNEE)
        t = HUE_KNEE * (t / HUE_KNEE) * (t / HUE_KNEE);
    return vec3(1.0) + (edge - vec3(1.0)) * t;
}

vec3 toneArcColor(float px, float dy)
{
    float nx = clamp((px - (centerX + TONE_START)) / (radius - TONE_START), 0.0, 1.0);
    float grey = nx < TONE_KNEE ? 1.0 - 0.5 * nx / TONE_KNEE
                                : 0.5 - 0.5 * (nx - TONE_KNEE) / (1.0 - TONE_KNEE);
    float ny = clamp(-dy / radius, 0.0, 1.0);
    return hueColor(selectedHue) * ny + vec3(grey) * (1.0 - ny);
}

void main()
{
    vec2 p = vec2(qt_TexCoord0.x * 2.0 * centerX, qt_TexCoord0.y * centerY);
    float dx = p.x - centerX;
    float dy = p.y - centerY;
    float angle = atan(dy, dx);
    if (angle < 0.0)
        angle += TWO_PI;
    float d = sqrt(dx * dx + dy * dy);

    bool hueQuarter = p.x < centerX - 1.0 && angle >= PI && angle <= PI + HALF_PI;
    bool toneQuarter = p.x > centerX + 1.0
        && ((angle >= PI + HALF_PI && angle <= TWO_PI) || angle <= BOTTOM_ROW_ANGLE);
    if ((!hueQuarter && !toneQuarter) || d > radius) {
        fragColor = vec4(0.0);
        return;
    }

    float alpha = 1.0;
    if (d > radius - RIM_WIDTH) {
        float t = (radius - d) / RIM_WIDTH;
        alpha = t * t * (3.0 - 2.0 * t);
    }
    vec3 rgb = hueQuarter ? hueArcColor(angle, d) : toneArcColor(p.x, dy);
    fragColor = vec4(rgb, 1.0) * (alpha * qt_Opacity);
}
