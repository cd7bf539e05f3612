#version 440

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    vec2 selRectPos;
    vec2 selRectSize;
};

layout(binding = 1) uniform sampler2D source;

// Frosted glass around the selection: refracted towards its centre near the edge, blurred through the mip
// chain, grained, lit from one side and faded out between 140 and 200 px. Distances are logical pixels.
void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 p = uv * resolution;
    vec2 halfSize = selRectSize * 0.5;
    vec2 centre = selRectPos + halfSize;
    vec2 d = abs(p - centre) - halfSize;
    float sdf = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
    if (sdf < -0.5 || sdf > 200.0) {
        fragColor = vec4(0.0);
        return;
    }

    float n = clamp(sdf / 150.0, 0.0, 1.0);
    float scale = 1.0 - 2.3 * pow(14.135065, -6.9 * n - 0.7);
    vec2 centreUV = centre / resolution;
    vec2 sampleUV = centreUV + (uv - centreUV) * scale;

    float lod = 4.0 * (1.0 - smoothstep(0.0, 200.0, sdf));
    vec3 colour = textureLod(source, sampleUV, lod).rgb;

    vec2 q = gl_FragCoord.xy * 0.001;
    float grain = fract(sin(q.x * 12.9898 + q.y * 78.233) * 43758.5453);
    colour += vec3((grain - 0.5) * 0.06);

    float outerAlpha = 1.0 - smoothstep(140.0, 200.0, sdf);

    vec2 v = uv - centreUV;
    float glow = sin(atan(v.y, v.x) - 0.5);
    // A falling step written as a rising one: smoothstep with edge0 >= edge1 is undefined.
    float edgeMask = 1.0 - smoothstep(-0.5, 0.5, n);
    colour *= 1.0 + 0.25 * glow * edgeMask * outerAlpha;

    float innerAlpha = smoothstep(-0.5, 0.5, sdf);
    float alpha = innerAlpha * outerAlpha;
    fragColor = vec4(clamp(colour, 0.0, 1.0) * alpha, alpha) * qt_Opacity;
}
