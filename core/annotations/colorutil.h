#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Colour arithmetic and colour text forms for the user interface. Stateless: every operation
// returns a new colour and leaves its argument alone. Amounts are percentages.
class ColorUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ColorUtil(QObject* parent = nullptr);

    Q_INVOKABLE QColor lighten(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor darken(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor brighten(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor saturate(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor desaturate(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor grayscale(const QColor& color) const;
    Q_INVOKABLE QColor spin(const QColor& color, double degrees) const;
    Q_INVOKABLE QColor complement(const QColor& color) const;

    Q_INVOKABLE QColor alpha(const QColor& color, double value) const;
    Q_INVOKABLE QColor fadeIn(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor fadeOut(const QColor& color, double amount = 10) const;

    // `amount` is the share of color1; alphas weigh in as in Sass's mix().
    Q_INVOKABLE QColor mix(const QColor& color1, const QColor& color2, double amount = 50) const;
    Q_INVOKABLE QColor tint(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor shade(const QColor& color, double amount = 10) const;
    Q_INVOKABLE QColor invert(const QColor& color) const;

    // Relative luminance and contrast ratio as WCAG 2 defines them.
    Q_INVOKABLE double luminance(const QColor& color) const;
    Q_INVOKABLE bool isDark(const QColor& color) const;
    Q_INVOKABLE bool isLight(const QColor& color) const;
    Q_INVOKABLE double contrast(const QColor& color1, const QColor& color2) const;
    Q_INVOKABLE bool isReadable(const QColor& foreground, const QColor& background, double minContrast = 4.5) const;

    // "RRGGBB", or "AARRGGBB" with includeAlpha when the colour is not opaque.
    Q_INVOKABLE QString toHex(const QColor& color, bool includeHash = false, bool includeAlpha = false) const;
    Q_INVOKABLE QString toRgba(const QColor& color) const;
    Q_INVOKABLE QString toHsla(const QColor& color) const;

    Q_INVOKABLE QColor random() const;
    Q_INVOKABLE QColor fromString(const QString& text) const;
    // {"h": 0..360, "s": 0..100, "l": 0..100}; hue 0 for greys.
    Q_INVOKABLE QVariantMap getHsl(const QColor& color) const;
    Q_INVOKABLE QColor fromHsl(double h, double s, double l, double a = 1.0) const;
    // Hex digits with or without "#", three-digit shorthand expanded; names are not accepted.
    Q_INVOKABLE QColor fromHex(const QString& hex) const;
};
