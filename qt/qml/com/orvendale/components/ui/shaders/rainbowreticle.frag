#version 440

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float glowIntensity;
    float glowPadding;
    float glowRadius;
    float saturation;
    float sweepTime;
    float sweepBaseBrightness;
    vec2 resolution;
    vec2 selRectPos;
    vec2 selRectSize;
};

const float PI = 3.14159265359;
const float TAU = 6.28318530718;

vec3 hsvToRgb(float hue, float sat, float value)
{
    vec3 rgb = clamp(abs(mod(6.0 * hue + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return mix(vec3(1.0), rgb, sat) * value;
}

void main()
{
    vec2 pixel = qt_TexCoord0 * resolution;
    vec2 halfSize = selRectSize * 0.5;
    vec2 centre = selRectPos + halfSize;
    vec2 d = abs(pixel - centre) - halfSize;
    float sdf = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);

    float outside = step(0.0, sdf);
    float dim = 0.5 * outside;
    float line = 1.0 - smoothstep(0.0, 1.0, abs(sdf));
    float glow = (1.0 - smoothstep(0.0, glowPadding, sdf)) * outside;
    float baseGlow = (1.0 - smoothstep(0.0, glowRadius, sdf)) * outside;

    if (glow < 0.001 && line < 0.001) {
        fragColor = vec4(0.0, 0.0, 0.0, dim) * qt_Opacity;
        return;
    }
    if (glow < 0.001) {
        fragColor = vec4(vec3(line), line + dim * (1.0 - line)) * qt_Opacity;
        return;
    }

    // Position 0 points left from the centre and grows clockwise on screen.
    float angle = atan(pixel.y - centre.y, pixel.x - centre.x);
    float position = (angle + PI) / TAU;
    float hue = fract(position - time);
    float pulse = 1.0 + 0.15 * sin(TAU * time);

    float sweep = fract(sweepTime);
    float offset = (position - sweep) - floor(position - sweep + 0.5);
    float intensity = offset >= 0.0 ? exp(-20.0 * offset) : exp(6.0 * offset);
    float spot = exp(-5000.0 * offset * offset);
    float brightness = mix(sweepBaseBrightness, 1.0, intensity);

    vec3 colour = hsvToRgb(hue, saturation, brightness);
    colour = mix(colour, vec3(1.0), 0.4 * spot);

    float glowAlpha = clamp(baseGlow * mix(1.0, 2.0, intensity) * pulse * glowIntensity * mix(0.6, 1.0, intensity),
                            0.0, 1.0);
    glowAlpha = clamp(glowAlpha + 0.5 * spot * glow, 0.0, 1.0);

    vec4 result = vec4(0.0, 0.0, 0.0, dim);
    result = vec4(colour * glowAlpha + result.rgb * (1.0 - glowAlpha), glowAlpha + result.a * (1.0 - glowAlpha));
    result = vec4(vec3(line) + result.rgb * (1.0 - line), line + result.a * (1.0 - line));
    fragColor = result * qt_Opacity;
}
