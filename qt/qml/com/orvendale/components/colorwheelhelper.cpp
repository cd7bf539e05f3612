/*
 * Converts between points and colours on the upper half of a wheel, with hues in the left quarter
 * and the tones of one selected hue in the right. getWheelColorAt asks getQuarterAt for the
 * quarter and colours the point by that quarter's rule. getWheelPositionForColor undoes the tone
 * rule only: it estimates the share of hue, removes it to find the grey, and turns the two into
 * height and distance to the right. A change to toneArcColor or toneGrey therefore needs the
 * matching change in hueShare, toneRampPosition and the position formula.
 */
#include "colorwheelhelper.h"

#include <QJSEngine>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kThreeHalvesPi = 4.71238898038469;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRimWidth = 2.0;
// Share of the radius inside which the hue quarter pales faster than linearly towards white.
constexpr double kHueKnee = 0.2;
// Place on the ramp where the grey is 0.5; toneGrey and toneRampPosition both bend here.
constexpr double kToneKnee = 0.6;
// The tone ramp starts this far right of the centre, past the centre gap.
constexpr double kToneStart = 2.0;

struct Rgb
{
    double r;
    double g;
    double b;
};

struct Polar
{
    double distance;
    double angle; // in [0, 2π)
};

Polar polarOf(double x, double y, double centerX, double centerY)
{
    const double dx = x - centerX;
    const double dy = y - centerY;
    // With y pointing down, points above the centre get negative angles from atan2: up and left by
    // equal amounts is -3π/4, which becomes 5π/4 and falls in the hue quarter.
    double angle = std::atan2(dy, dx);
    if (angle < 0)
        angle += kTwoPi;
    return {std::sqrt(dx * dx + dy * dy), angle};
}

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// The fully saturated colour of a hue at lightness 0.5.
Rgb hueColor(double hue)
{
    // The wrap makes hue 1 the same red as hue 0. Hue 1/3 is sector 2, which gives (0, 1, 0),
    // green.
    const double sector = std::fmod(hue, 1.0) * 6.0;
    return {clamp01(std::abs(sector - 3.0) - 1.0), clamp01(2.0 - std::abs(sector - 2.0)),
            clamp01(2.0 - std::abs(sector - 4.0))};
}

bool inHueArc(double angle)
{
    return angle >= kPi && angle <= kThreeHalvesPi;
}

bool inToneArc(double angle)
{
    // A point exactly level with the centre on its right has angle 0, not 2π, and so falls
    // outside.
    return angle >= kThreeHalvesPi && angle <= kTwoPi;
}

QColor hueArcColor(const Polar& polar, double radius, double huePadding)
{
    const double paddedStart = kPi + huePadding;
    const double paddedEnd = kThreeHalvesPi - huePadding;
    // The full range of hues fits between the paddings, and points within a padding take the end
    // hue, red at both ends. huePadding must stay below π/4, where the divisor reaches zero.
    const Rgb hue = hueColor(clamp01((polar.angle - paddedStart) / (paddedEnd - paddedStart)));
    double t = std::min(polar.distance / radius, 1.0);
    // Squaring meets the straight line at the knee, so no edge shows: 0.2 stays 0.2, while 0.1
    // becomes 0.05.
    if (t < kHueKnee)
        t = kHueKnee * std::pow(t / kHueKnee, 2);
    return QColor::fromRgbF(1.0 + (hue.r - 1.0) * t, 1.0 + (hue.g - 1.0) * t, 1.0 + (hue.b - 1.0) * t);
}

// The grey ramp along the bottom edge: white by the gap, mid-grey at the knee, black at the rim.
double toneGrey(double nx)
{
    // Both branches give 0.5 at the knee; 0.3 gives 0.75 and 0.8 gives 0.25.
    if (nx < kToneKnee)
        return 1.0 - 0.5 * nx / kToneKnee;
    return 0.5 - 0.5 * (nx - kToneKnee) / (1.0 - kToneKnee);
}

// Inverse of toneGrey: 0.75 leads back to 0.3 and 0.25 to 0.8.
double toneRampPosition(double grey)
{
    if (grey >= 0.5)
        return clamp01(2.0 * (1.0 - grey) * kToneKnee);
    return clamp01(kToneKnee + 2.0 * (0.5 - grey) * (1.0 - kToneKnee));
}

QColor toneArcColor(double x, double y, double centerX, double centerY, double radius, double selectedHue)
{
    const double nx = clamp01((x - (centerX + kToneStart)) / (radius - kToneStart));
    const double grey = toneGrey(nx);
    // Height sets the share of hue, from plain grey at the bottom to the full hue at the top. Red
    // at half height over grey 0.5 gives (0.75, 0.25, 0.25).
    const double ny = clamp01((centerY - y) / radius);
    const Rgb hue = hueColor(selectedHue);
    return QColor::fromRgbF(hue.r * ny + grey * (1.0 - ny), hue.g * ny + grey * (1.0 - ny),
                            hue.b * ny + grey * (1.0 - ny));
}

// The share of the hue colour in a colour of the tone quarter, read from the channel pairs in which the
// hue colour differs; dark colours, where the estimates break down, take it from the saturation.
double hueShare(const Rgb& colour, const Rgb& hue, double saturation, double lightness)
{
    if (lightness < 0.1)
        return clamp01(saturation);
    // Each channel is hue * share + grey * (1 - share), so the grey cancels in a difference of two
    // channels. For (0.75, 0.25, 0.25) and red, the first two pairs each give 0.5 / 1 = 0.5.
    const std::array<std::pair<double, double>, 3> colourPairs{
        {{colour.r, colour.g}, {colour.r, colour.b}, {colour.g, colour.b}}};
    const std::array<std::pair<double, double>, 3> huePairs{{{hue.r, hue.g}, {hue.r, hue.b}, {hue.g, hue.b}}};
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < colourPairs.size(); ++i) {
        const double hueDifference = huePairs[i].first - huePairs[i].second;
        // Equal channels in the hue say nothing about the share and would divide by almost zero.
        if (std::abs(hueDifference) <= 0.001)
            continue;
        const double estimate = (colourPairs[i].first - colourPairs[i].second) / hueDifference;
        // An estimate clearly outside 0 to 1 means the pair does not fit this hue, so it is left
        // out; if none fits, the saturation stands in.
        if (estimate >= -0.01 && estimate <= 1.01) {
            sum += estimate;
            ++count;
        }
    }
    return clamp01(count > 0 ? sum / count : saturation);
}

} // namespace

ColorWheelHelper* ColorWheelHelper::create(QQmlEngine*, QJSEngine*)
{
    static ColorWheelHelper* const instance = new ColorWheelHelper;
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

int ColorWheelHelper::getQuarterAt(double x, double y, double centerX, double centerY, double radius,
                                   double extendedLeftRadius) const
{
    const Polar polar = polarOf(x, y, centerX, centerY);
    if (polar.distance > radius) {
        // A radius of zero or less turns the extra band off; the band widens the hue quarter only.
        const bool inExtendedBand = extendedLeftRadius > 0 && polar.distance <= extendedLeftRadius;
        return inExtendedBand && inHueArc(polar.angle) && x < centerX ? HueQuarter : NoQuarter;
    }
    // The strip within 1 of the vertical through the centre belongs to neither quarter.
    if (x < centerX - 1 && inHueArc(polar.angle))
        return HueQuarter;
    if (x > centerX + 1 && inToneArc(polar.angle))
        return ToneQuarter;
    return NoQuarter;
}

QColor ColorWheelHelper::getWheelColorAt(double x, double y, double centerX, double centerY, double radius,
                                         double selectedHue, double huePadding) const
{
    const int quarter = getQuarterAt(x, y, centerX, centerY, radius);
    // The result is an invalid QColor, which callers can tell from a real one.
    if (quarter == NoQuarter)
        return {};
    const Polar polar = polarOf(x, y, centerX, centerY);
    QColor colour = quarter == HueQuarter ? hueArcColor(polar, radius, huePadding)
                                          : toneArcColor(x, y, centerX, centerY, radius, selectedHue);
    if (polar.distance > radius - kRimWidth) {
        // Fades out the last 2 units before the rim: alpha is 0.5 at 1 unit inside and 0 on the
        // rim.
        const double s = (radius - polar.distance) / kRimWidth;
        colour.setAlphaF(s * s * (3.0 - 2.0 * s));
    }
    return colour;
}

QPointF ColorWheelHelper::getWheelPositionForColor(const QColor& color, double centerX, double centerY,
                                                   double radius, double selectedHue) const
{
    const Rgb hue = hueColor(selectedHue);
    const Rgb colour{color.redF(), color.greenF(), color.blueF()};
    const double t = hueShare(colour, hue, color.hslSaturationF(), color.lightnessF());
    // The floor keeps the division defined for the pure hue, where no grey is left to measure.
    const double k = std::max(0.001, 1.0 - t);
    // Takes the hue out of each channel; for a colour of this hue all three results are the same
    // grey, and otherwise their mean serves. (0.75, 0.25, 0.25) with share 0.5 gives 0.5.
    const double grey = (clamp01((colour.r - hue.r * t) / k) + clamp01((colour.g - hue.g * t) / k)
                         + clamp01((colour.b - hue.b * t) / k))
        / 3.0;
    const QPointF candidate(centerX + kToneStart + (radius - kToneStart) * toneRampPosition(grey),
                            centerY - t * radius);

    const Polar polar = polarOf(candidate.x(), candidate.y(), centerX, centerY);
    // A share of 0 puts the candidate level with the centre at angle 0, which inToneArc does not
    // accept.
    if (inToneArc(polar.angle) || polar.angle <= 0.01) {
        if (polar.distance <= radius)
            return candidate;
        // The candidate lies in a square whose outer corner is beyond the quarter circle, so it is
        // pulled back along its ray. Pure red under hue red lands on that corner and ends on the
        // rim at 45 degrees.
        return {centerX + radius * std::cos(polar.angle), centerY + radius * std::sin(polar.angle)};
    }
    // Left of the centre, possible only on a wheel narrower than the gap.
    return {centerX, centerY - std::min(polar.distance, radius)};
}
