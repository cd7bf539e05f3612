/*
 * Turns a background fill into a string-keyed map and back, and compares two fills. Both
 * conversions use the same ten keys, and colours pass through the map as text. A new field has to
 * be added to both conversions and to the comparison, or it is lost or ignored.
 */
#include "backgroundfill.h"

namespace {

QColor colorFromText(const QVariant& value)
{
    // Text that QColor cannot parse gives an invalid colour, not the field's default.
    return QColor::fromString(value.toString());
}

} // namespace

QVariantMap BackgroundFill::toVariantMap() const
{
    QVariantList stops;
    stops.reserve(gradientColors.size());
    // HexArgb puts alpha first and keeps it even for opaque colours: the default solid colour
    // becomes "#ffd6e5ed". Channels are cut to eight bits, so a finer colour may compare unequal
    // after a round trip.
    for (const QVariant& stop : gradientColors)
        stops.append(stop.value<QColor>().name(QColor::HexArgb));

    return {
        {QStringLiteral("type"), type},
        {QStringLiteral("solidColor"), solidColor.name(QColor::HexArgb)},
        {QStringLiteral("gradientColors"), stops},
        {QStringLiteral("noiseScale"), noiseScale},
        {QStringLiteral("noiseIntensity"), noiseIntensity},
        {QStringLiteral("presetIndex"), presetIndex},
        {QStringLiteral("gradientGrain"), gradientGrain},
        {QStringLiteral("gradientRotation"), gradientRotation},
        {QStringLiteral("imageMode"), imageMode},
        {QStringLiteral("imageAssetId"), imageAssetId},
    };
}

BackgroundFill BackgroundFill::fromVariantMap(const QVariantMap& map)
{
    BackgroundFill fill;
    fill.type = map.value(QStringLiteral("type"), fill.type).toInt();
    // Without this check a missing key would be parsed as empty text and replace the default with
    // an invalid colour.
    if (map.contains(QStringLiteral("solidColor")))
        fill.solidColor = colorFromText(map.value(QStringLiteral("solidColor")));
    if (map.contains(QStringLiteral("gradientColors"))) {
        const QVariantList stops = map.value(QStringLiteral("gradientColors")).toList();
        for (const QVariant& stop : stops)
            fill.gradientColors.append(QVariant::fromValue(colorFromText(stop)));
    }
    fill.noiseScale = map.value(QStringLiteral("noiseScale"), fill.noiseScale).toDouble();
    fill.noiseIntensity = map.value(QStringLiteral("noiseIntensity"), fill.noiseIntensity).toDouble();
    fill.presetIndex = map.value(QStringLiteral("presetIndex"), fill.presetIndex).toInt();
    fill.gradientGrain = map.value(QStringLiteral("gradientGrain"), fill.gradientGrain).toDouble();
    fill.gradientRotation = map.value(QStringLiteral("gradientRotation"), fill.gradientRotation).toDouble();
    fill.imageMode = map.value(QStringLiteral("imageMode"), fill.imageMode).toInt();
    fill.imageAssetId = map.value(QStringLiteral("imageAssetId"), fill.imageAssetId).toString();
    return fill;
}

// qFuzzyCompare's tolerance is relative, so 0.0 matches only 0.0. Rotations are compared as
// numbers: 0 and 360 differ.
bool operator==(const BackgroundFill& a, const BackgroundFill& b)
{
    return a.type == b.type && a.solidColor == b.solidColor && a.gradientColors == b.gradientColors
        && qFuzzyCompare(a.noiseScale, b.noiseScale) && qFuzzyCompare(a.noiseIntensity, b.noiseIntensity)
        && a.presetIndex == b.presetIndex && qFuzzyCompare(a.gradientGrain, b.gradientGrain)
        && qFuzzyCompare(a.gradientRotation, b.gradientRotation) && a.imageMode == b.imageMode
        && a.imageAssetId == b.imageAssetId;
}
