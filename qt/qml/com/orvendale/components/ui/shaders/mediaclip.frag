#version 440

// Over a media image: the part that lies beyond the exported rectangle, found by placing each fragment
// in canvas space as the wrapper places it (turned about its origin, then moved), mixed toward the
// surround colour. Everything inside the rectangle is left to the image below.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 artboard;
    vec2 wrapperPos;
    float rotationRad;
    float padding1;
    vec4 mediaBounds;
    vec4 bgColor;
    float dimAmount;
    vec3 padding2;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 texColor = texture(source, qt_TexCoord0);
    if (artboard.z <= 0.0 || artboard.w <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec2 localPos = mediaBounds.xy + qt_TexCoord0 * mediaBounds.zw;
    float c = cos(rotationRad);
    float s = sin(rotationRad);
    vec2 canvasPos = vec2(localPos.x * c - localPos.y * s, localPos.x * s + localPos.y * c) + wrapperPos;
    if (canvasPos.x >= artboard.x && canvasPos.x <= artboard.x + artboard.z
            && canvasPos.y >= artboard.y && canvasPos.y <= artboard.y + artboard.w) {
        fragColor = vec4(0.0);
        return;
    }
    // The image is premultiplied and the surround colour arrives straight: premultiply it to mix alike.
    vec4 surround = vec4(bgColor.rgb * bgColor.a, bgColor.a);
    fragColor = mix(texColor, surround, dimAmount) * qt_Opacity;
}
