// The monitor's live screen: the content arrives flipped in V, and a custom material gets no flip of
// its own, so the texture coordinates are turned once more here.
VARYING vec2 screenUV;

void MAIN()
{
    screenUV = vec2(UV0.x, 1.0 - UV0.y);
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(VERTEX, 1.0);
}
