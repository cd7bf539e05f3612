/*
 * Defaults for backends; textures count as top-down unless a subclass overrides.
 */
#include "riverenderbackend.h"

RiveRenderBackend::~RiveRenderBackend() = default;

bool RiveRenderBackend::textureIsFlipped() const
{
    return false;
}
