/*
 * Adjusts, blends, measures and formats colours. The HSL adjustments share one path: convert to
 * HSL, change one component within its limits and rebuild the colour through withHsl, which
 * restores the alpha. Tint and shade are mixes with white and black, the fades go through alpha(),
 * and the dark, light, contrast and readability answers all rest on luminance(). Integer HSL
 * components follow Qt's scales: hue in degrees with -1 for greys, saturation and lightness 0 to
 * 255.
 */
#include "colorutil.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

// Halves away from zero: 25.5 gives 26, -25.5 gives -26.
int roundHalfAway(double value)
{
    return int(std::round(value));
}

// Turns a percentage into a step on the 0 to 255 scale: 10 gives 25.5, rounded to 26.
int percentOf255(double amount)
{
    return roundHalfAway(amount * 255 / 100);
}

// The colour with its HSL hue, saturation and lightness replaced, keeping its alpha. Qt refuses
// out-of-range components, which leaves an invalid colour.
QColor withHsl(const QColor& color, int hue, int saturation, int lightness)
{
    QColor result;
    result.setHsl(hue, saturation, lightness, color.alpha());
    return result.toRgb();
}

// HSL lightness on the whole-number scale 0 to 255, (max + min) / 2 of the 8-bit channels truncated:
// #1c1c1b has 27, where QColor::lightness() rounds to 28.
int wholeLightness(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const int high = qMax(rgb.red(), qMax(rgb.green(), rgb.blue()));
    const int low = qMin(rgb.red(), qMin(rgb.green(), rgb.blue()));
    return (high + low) / 2;
}

// The remainder takes the sign of the hue in C++, so -30 stays -30 and needs the added 360 to
// become 330.
int wrapHue(int hue)
{
    const int wrapped = hue % 360;
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

// Undoes the sRGB gamma for a channel from 0 to 1, with a straight line near black and a power
// curve above it. 128 / 255 gives about 0.216.
double linearChannel(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QString fractionText(double value)
{
    return QString::number(value, 'f', 2);
}

}

ColorUtil::ColorUtil(QObject* parent)
    : QObject(parent)
{
}

// The amount is a share of the full scale, not of the current lightness: 100 lightened by 10
// becomes 126. Only the upper end is capped, so a negative amount could push the lightness below
// 0, which setHsl refuses.
QColor ColorUtil::lighten(const QColor& color, double amount) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, hsl.hslHue(), hsl.hslSaturation(), qMin(255, wholeLightness(color) + percentOf255(amount)));
}

// Does not always undo lighten, because of the caps: 250 lightened by 10 stops at 255, and
// darkening that by 10 gives 229.
QColor ColorUtil::darken(const QColor& color, double amount) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, hsl.hslHue(), hsl.hslSaturation(), qMax(0, wholeLightness(color) - percentOf255(amount)));
}

// Adds the same step to each RGB channel, so the hue can shift once a channel hits its limit:
// (250, 100, 0) brightened by 10 becomes (255, 126, 26).
QColor ColorUtil::brighten(const QColor& color, double amount) const
{
    const int delta = roundHalfAway(amount / 100 * 255);
    return QColor(qBound(0, color.red() + delta, 255), qBound(0, color.green() + delta, 255),
                  qBound(0, color.blue() + delta, 255), color.alpha());
}

// A grey has no hue, so it stays grey however much saturation is added.
QColor ColorUtil::saturate(const QColor& color, double amount) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, hsl.hslHue(), qMin(255, hsl.hslSaturation() + percentOf255(amount)), hsl.lightness());
}

QColor ColorUtil::desaturate(const QColor& color, double amount) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, hsl.hslHue(), qMax(0, hsl.hslSaturation() - percentOf255(amount)), hsl.lightness());
}

// Keeps the HSL lightness, not the perceived brightness, so pure red and pure blue become the same
// grey.
QColor ColorUtil::grayscale(const QColor& color) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, hsl.hslHue(), 0, hsl.lightness());
}

// Degrees are rounded to whole numbers and may be negative: hue 350 spun by 30 wraps to 20. A
// grey's hue of -1 is shifted as well, which has no effect at saturation 0.
QColor ColorUtil::spin(const QColor& color, double degrees) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, wrapHue(hsl.hslHue() + roundHalfAway(degrees)), hsl.hslSaturation(), hsl.lightness());
}

QColor ColorUtil::complement(const QColor& color) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, wrapHue(hsl.hslHue() + 180), hsl.hslSaturation(), hsl.lightness());
}

// Replaces the alpha. The value runs from 0 to 1, not in percent, and the clamp here also bounds
// fadeIn and fadeOut.
QColor ColorUtil::alpha(const QColor& color, double value) const
{
    QColor result = color;
    result.setAlphaF(float(qBound(0.0, value, 1.0)));
    return result;
}

QColor ColorUtil::fadeIn(const QColor& color, double amount) const
{
    return alpha(color, color.alphaF() + amount / 100);
}

QColor ColorUtil::fadeOut(const QColor& color, double amount) const
{
    return alpha(color, color.alphaF() - amount / 100);
}

QColor ColorUtil::mix(const QColor& color1, const QColor& color2, double amount) const
{
    const double share = qBound(0.0, amount / 100, 1.0);
    // Maps the share from 0..1 to -1..1 so that it can be combined with the alpha difference,
    // which has the same range.
    const double w = 2 * share - 1;
    const double alphaDifference = color1.alphaF() - color2.alphaF();
    // The more opaque colour counts for more. With equal alphas weight1 is just the share; at
    // share 0.5, an opaque color1 over a fully transparent color2 gets weight 1. The first branch
    // avoids a zero denominator, reached when the share gives everything to a fully transparent
    // colour and the other is opaque.
    const double weight1 = w * alphaDifference == -1 ? (w + 1) / 2
                                                     : ((w + alphaDifference) / (1 + w * alphaDifference) + 1) / 2;
    const double weight2 = 1 - weight1;
    QColor result(roundHalfAway(color1.red() * weight1 + color2.red() * weight2),
                  roundHalfAway(color1.green() * weight1 + color2.green() * weight2),
                  roundHalfAway(color1.blue() * weight1 + color2.blue() * weight2));
    // Alpha is blended by the plain share, not by the weights used for the channels.
    result.setAlphaF(float(color1.alphaF() * share + color2.alphaF() * (1 - share)));
    return result;
}

// The amount is the share of white: black tinted by 20 becomes (51, 51, 51).
QColor ColorUtil::tint(const QColor& color, double amount) const
{
    return mix(QColor(Qt::white), color, amount);
}

QColor ColorUtil::shade(const QColor& color, double amount) const
{
    return mix(QColor(Qt::black), color, amount);
}

QColor ColorUtil::invert(const QColor& color) const
{
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha());
}

// The weights add up to 1, so black gives 0 and white 1. Alpha is ignored.
double ColorUtil::luminance(const QColor& color) const
{
    return 0.2126 * linearChannel(color.red() / 255.0) + 0.7152 * linearChannel(color.green() / 255.0)
        + 0.0722 * linearChannel(color.blue() / 255.0);
}

bool ColorUtil::isDark(const QColor& color) const
{
    // Luminance is linear, so the limit lies well above the middle grey: 128 is dark at about
    // 0.216, and greys turn light from 188 up.
    return luminance(color) < 0.5;
}

bool ColorUtil::isLight(const QColor& color) const
{
    return !isDark(color);
}

// The order of the colours does not matter. The 0.05 keeps the divisor above zero and sets the
// range: 1 for equal colours, 1.05 / 0.05 = 21 for black and white.
double ColorUtil::contrast(const QColor& color1, const QColor& color2) const
{
    const double l1 = luminance(color1);
    const double l2 = luminance(color2);
    return (qMax(l1, l2) + 0.05) / (qMin(l1, l2) + 0.05);
}

bool ColorUtil::isReadable(const QColor& foreground, const QColor& background, double minContrast) const
{
    return contrast(foreground, background) >= minContrast;
}

// Alpha comes first, as Qt reads it, so fromHex takes the result back: red with alpha 128 gives
// "80FF0000".
QString ColorUtil::toHex(const QColor& color, bool includeHash, bool includeAlpha) const
{
    const QString digits = includeAlpha && color.alpha() < 255
        ? QString::asprintf("%02X%02X%02X%02X", color.alpha(), color.red(), color.green(), color.blue())
        : QString::asprintf("%02X%02X%02X", color.red(), color.green(), color.blue());
    return includeHash ? QLatin1Char('#') + digits : digits;
}

QString ColorUtil::toRgba(const QColor& color) const
{
    if (color.alpha() == 255)
        return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(fractionText(color.alphaF()));
}

QString ColorUtil::toHsla(const QColor& color) const
{
    const QColor hsl = color.toHsl();
    // Greys report hue -1, which is written as 0.
    const int hue = qMax(0, hsl.hslHue());
    const int saturation = roundHalfAway(hsl.hslSaturationF() * 100);
    const int lightness = roundHalfAway(hsl.lightnessF() * 100);
    if (color.alpha() == 255)
        return QStringLiteral("hsl(%1, %2%, %3%)").arg(hue).arg(saturation).arg(lightness);
    return QStringLiteral("hsla(%1, %2%, %3%, %4)").arg(hue).arg(saturation).arg(lightness).arg(fractionText(color.alphaF()));
}

QColor ColorUtil::random() const
{
    QRandomGenerator* generator = QRandomGenerator::global();
    // The bound is exclusive, so each channel falls in 0 to 255.
    const int red = int(generator->bounded(256));
    const int green = int(generator->bounded(256));
    const int blue = int(generator->bounded(256));
    return QColor(red, green, blue);
}

QColor ColorUtil::fromString(const QString& text) const
{
    return QColor::fromString(text);
}

QVariantMap ColorUtil::getHsl(const QColor& color) const
{
    const QColor hsl = color.toHsl();
    const double hue = hsl.hslHueF();
    return {{QStringLiteral("h"), hue < 0 ? 0 : roundHalfAway(hue * 360)},
            {QStringLiteral("s"), roundHalfAway(hsl.hslSaturationF() * 100)},
            {QStringLiteral("l"), roundHalfAway(hsl.lightnessF() * 100)}};
}

// The hue is clamped, not wrapped as in spin: 400 counts as 360, not 40.
QColor ColorUtil::fromHsl(double h, double s, double l, double a) const
{
    return QColor::fromHslF(float(qBound(0.0, h / 360, 1.0)), float(qBound(0.0, s / 100, 1.0)),
                            float(qBound(0.0, l / 100, 1.0)), float(qBound(0.0, a, 1.0)))
        .toRgb();
}

QColor ColorUtil::fromHex(const QString& hex) const
{
    QString text = hex.trimmed();
    if (!text.startsWith(QLatin1Char('#')))
        text.prepend(QLatin1Char('#'));
    // Four characters mean "#" and three digits, each of which is doubled: "f80" becomes
    // "#ff8800". Other lengths go to QColor unchanged, so eight digits are read with alpha first.
    if (text.size() == 4) {
        QString expanded(QLatin1Char('#'));
        for (qsizetype i = 1; i < 4; ++i)
            expanded.append(text[i]).append(text[i]);
        text = expanded;
    }
    return QColor::fromString(text);
}
