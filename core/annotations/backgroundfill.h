#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The artboard background: none, a solid colour, a noise gradient or an image.
struct BackgroundFill
{
    Q_GADGET
    QML_VALUE_TYPE(backgroundFill)

    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QColor solidColor MEMBER solidColor)
    Q_PROPERTY(QVariantList gradientColors MEMBER gradientColors)
    Q_PROPERTY(double noiseScale MEMBER noiseScale)
    Q_PROPERTY(double noiseIntensity MEMBER noiseIntensity)
    Q_PROPERTY(int presetIndex MEMBER presetIndex)
    Q_PROPERTY(double gradientGrain MEMBER gradientGrain)
    Q_PROPERTY(double gradientRotation MEMBER gradientRotation)
    Q_PROPERTY(int imageMode MEMBER imageMode)
    Q_PROPERTY(QString imageAssetId MEMBER imageAssetId)

public:
    // -1 none, 0 solid colour, 1 gradient, 2 image.
    int type = -1;
    QColor solidColor = QColor(0xD6, 0xE5, 0xED);
    // QColor stops.
    QVariantList gradientColors;
    double noiseScale = 1.0;
    double noiseIntensity = 1.0;
    int presetIndex = 0;
    double gradientGrain = 0.015;
    // Degrees.
    double gradientRotation = 0.0;
    // For an image fill: 0 the capture itself, blurred; 1 a custom image.
    int imageMode = 0;
    QString imageAssetId;

    // The map form, one entry per field; colours as "#" and eight hexadecimal digits.
    QVariantMap toVariantMap() const;
    // Builds a fill from a possibly partial map; missing keys keep the defaults.
    static BackgroundFill fromVariantMap(const QVariantMap& map);

    friend bool operator==(const BackgroundFill& a, const BackgroundFill& b);
};
