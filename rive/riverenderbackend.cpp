#include "riverenderbackend.h"

RiveRenderBackend::~RiveRenderBackend() = default;

riv::Fit RiveRenderBackend::runtimeFit(FitMode fit)
{
    return fit >= Fill && fit <= Layout ? riv::Fit(fit) : riv::Fit::Contain;
}

riv::Alignment RiveRenderBackend::runtimeAlignment(AlignmentMode alignment)
{
    if (alignment < TopLeft || alignment > BottomRight)
        return riv::Alignment::center;
    // Row by row from the top left: x and y each run -1, 0, 1.
    return riv::Alignment{ float(alignment % 3 - 1), float(alignment / 3 - 1) };
}

bool RiveRenderBackend::textureIsFlipped() const
{
    return false;
}
