// Sharpens the monitor's content in its own draw call: a five-tap unsharp mask over the projected
// footprint of one screen pixel, clamped to the colours around it so that it never rings, then decoded
// from sRGB as a standard material's base-colour map would be.
VARYING vec2 screenUV;

void MAIN()
{
    vec2 texel = 1.0 / vec2(textureSize(screenMap, 0));
    vec2 stepUV = max(texel, fwidth(screenUV));
    vec4 centre = texture(screenMap, screenUV);
    vec3 left = texture(screenMap, screenUV - vec2(stepUV.x, 0.0)).rgb;
    vec3 right = texture(screenMap, screenUV + vec2(stepUV.x, 0.0)).rgb;
    vec3 up = texture(screenMap, screenUV - vec2(0.0, stepUV.y)).rgb;
    vec3 down = texture(screenMap, screenUV + vec2(0.0, stepUV.y)).rgb;
    vec3 average = (left + right + up + down) * 0.25;
    vec3 lower = min(centre.rgb, min(min(left, right), min(up, down)));
    vec3 upper = max(centre.rgb, max(max(left, right), max(up, down)));
    vec3 c = clamp(centre.rgb + sharpness * (centre.rgb - average), lower, upper);
    FRAGCOLOR = vec4(c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878), centre.a);
}
