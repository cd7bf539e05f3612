#include "redactstrength.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// The intensity the tool starts with: from it upward the effect hides text of any size.
constexpr double kDefaultIntensity = 10.0;
// At the default intensity, the shares of the region's smaller side that the blur's deviation and the
// blocks take, and their least sizes for slim regions.
constexpr double kSigmaShare = 1.0 / 3.0;
constexpr double kMinimumSigma = 6.0;
constexpr double kBlockShare = 1.0 / 3.0;
constexpr double kMinimumBlock = 8.0;
// The fixed blocks of the intensity alone, 4 to 64 pixels.
constexpr double kFinestBlock = 4.0;
constexpr double kCoarsestBlock = 64.0;

// 0 at intensity 0, 1 at the default and about 3.2 at 100: strength grows quickly up to the default and
// slower beyond it.
double growth(double intensity)
{
    return std::sqrt(std::clamp(intensity, 0.0, 100.0) / kDefaultIntensity);
}

double smallerSide(const QSizeF& region)
{
    return std::max(0.0, std::min(std::abs(region.width()), std::abs(region.height())));
}

} // namespace

namespace RedactStrength {

double blurSigma(double intensity, const QSizeF& region)
{
    return growth(intensity) * std::max(kMinimumSigma, smallerSide(region) * kSigmaShare);
}

double blockSize(double intensity, const QSizeF& region)
{
    const double byIntensity = kFinestBlock + (kCoarsestBlock - kFinestBlock) * std::clamp(intensity, 0.0, 100.0) / 100.0;
    const double byRegion = growth(intensity) * std::max(kMinimumBlock, smallerSide(region) * kBlockShare);
    return std::round(std::max(byIntensity, byRegion));
}

} // namespace RedactStrength
