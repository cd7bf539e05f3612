#pragma once

#include <QImage>
#include <QtGlobal>

#include <array>

// The grey-level statistics of an 8-bit grey image that decide whether the decoder reads a lifted copy:
// how much of the image is dark, which dark grey level is the ink of a code, and which dark levels are
// background that the lifted copy paints white.
class GreyLevelHistogram
{
public:
    static constexpr int FirstLightLevel = 110;
    static constexpr int NoInk = -1;

    explicit GreyLevelHistogram(const QImage& grey);

    qint64 pixelCount() const { return m_pixelCount; }
    qint64 darkCount() const { return m_darkCount; }
    // The dark share in whole percent, rounded.
    int darkPercent() const;
    // At least 15 % of the pixels are dark.
    bool wantsLiftedPass() const;
    int inkLevel() const { return m_inkLevel; }
    bool isBackground(int level) const;

private:
    qint64 windowCount(int level) const;
    int findInkLevel() const;

    std::array<qint64, 256> m_counts{};
    qint64 m_pixelCount = 0;
    qint64 m_darkCount = 0;
    int m_inkLevel = NoInk;
};
