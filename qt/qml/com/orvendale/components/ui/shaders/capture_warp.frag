#version 440

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 1) in float v_progress;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float t;
    float staggerScale;
    vec2 anchorUV;
    vec2 targetTopLeftPx;
    vec2 targetSizePx;
    vec2 sizePx;
    vec4 backdrop;
};

layout(binding = 1) uniform sampler2D source;

// The colours split along the line to the anchor corner, most strongly mid-flight; what has landed is drawn
// at 60 % over the card placeholder. An opaque backdrop lies under the whole image: where nothing blends
// the window's pixels (no compositing manager) a translucent pixel would show dark.
void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 dir = anchorUV - uv;
    float len = length(dir);
    vec2 unitDir = len > 0.0001 ? dir / len : vec2(0.0);
    float strength = 0.045 * clamp(4.0 * t * (1.0 - t), 0.0, 1.0);
    vec4 centre = texture(source, uv);
    float red = texture(source, uv + unitDir * strength).r;
    float blue = texture(source, uv - unitDir * strength).b;
    float fade = 1.0 - 0.4 * v_progress;
    vec4 faded = vec4(red, centre.g, blue, centre.a) * fade;
    fragColor = (faded + backdrop * (1.0 - faded.a)) * qt_Opacity;
}
