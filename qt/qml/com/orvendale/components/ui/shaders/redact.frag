#version 440

// Pixelate or secure fill of a redacted region. Coordinates are canvas pixels: the mosaic grid is
// anchored at the canvas origin, blocks sample only inside the region and the crop, and the part of
// the region beyond the exported rectangle is filled so that the user sees it will not be exported.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int effectType;
    float blockSize;
    vec2 regionSize;
    vec2 regionOffset;
    vec4 secureColor;
    vec4 exportableBounds;
    vec4 cropBounds;
};

layout(binding = 1) uniform sampler2D source;

bool hasCrop()
{
    return cropBounds.z > 0.0 && cropBounds.w > 0.0;
}

bool inside(vec2 p, vec4 r)
{
    return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

vec4 pixelate(vec2 uv, float blockSize)
{
    vec2 canvasCoord = uv * regionSize + regionOffset;
    vec2 blockCoord = floor(canvasCoord / blockSize) * blockSize + blockSize * 0.5;
    vec2 sampleMin = regionOffset;
    vec2 sampleMax = regionOffset + regionSize;
    if (hasCrop()) {
        sampleMin = max(sampleMin, cropBounds.xy);
        sampleMax = min(sampleMax, cropBounds.xy + cropBounds.zw);
    }
    vec2 inset = min(vec2(0.5), max(sampleMax - sampleMin, vec2(0.0)) * 0.5);
    blockCoord = clamp(blockCoord, sampleMin + inset, sampleMax - inset);
    vec4 sampled = texture(source, (blockCoord - regionOffset) / regionSize);
    float coverage = texture(source, uv).a;
    vec3 colour = sampled.a > 0.0 ? sampled.rgb / sampled.a : secureColor.rgb;
    return vec4(colour * coverage, coverage);
}

void main()
{
    vec2 canvasCoord = qt_TexCoord0 * regionSize + regionOffset;
    vec4 result;
    if (!hasCrop() || inside(canvasCoord, cropBounds)) {
        if (effectType == 0)
            result = pixelate(qt_TexCoord0, blockSize);
        else
            result = secureColor;
    } else {
        bool hasExportable = exportableBounds.z > 0.0 && exportableBounds.w > 0.0;
        result = (!hasExportable || inside(canvasCoord, exportableBounds)) ? vec4(0.0) : secureColor;
    }
    fragColor = result * qt_Opacity;
}
