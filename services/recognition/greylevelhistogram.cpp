/*
 * Counts an image's grey levels once, in the constructor, and derives the dark share and the ink
 * level from those counts. The public queries read only the stored numbers, so the image is not
 * needed afterwards. The ink level found there decides which dark levels isBackground accepts.
 */
#include "greylevelhistogram.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kLastDarkLevel = GreyLevelHistogram::FirstLightLevel - 1;
constexpr int kWindowHalfWidth = 8;
constexpr int kPeakSearchSpan = 8;
constexpr int kInkDistance = 9;

}

GreyLevelHistogram::GreyLevelHistogram(const QImage& grey)
{
    const int width = grey.width();
    // Four interleaved tables, so runs of one grey level do not wait on one counter.
    std::array<std::array<qint64, 256>, 4> partial{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++partial[0][row[x]];
            ++partial[1][row[x + 1]];
            ++partial[2][row[x + 2]];
            ++partial[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++partial[0][row[x]];
    }
    for (int level = 0; level < 256; ++level)
        m_counts[level] = partial[0][level] + partial[1][level] + partial[2][level] + partial[3][level];
    m_pixelCount = qint64(width) * grey.height();
    for (int level = 0; level <= kLastDarkLevel; ++level)
        m_darkCount += m_counts[level];
    // Comes last because the search reads m_counts and m_pixelCount.
    m_inkLevel = findInkLevel();
}

int GreyLevelHistogram::darkPercent() const
{
    return m_pixelCount > 0 ? qRound(100.0 * double(m_darkCount) / double(m_pixelCount)) : 0;
}

bool GreyLevelHistogram::wantsLiftedPass() const
{
    // 15 % exactly, in whole numbers.
    return m_pixelCount > 0 && m_darkCount * 20 >= m_pixelCount * 3;
}

bool GreyLevelHistogram::isBackground(int level) const
{
    if (level < 0 || level > kLastDarkLevel)
        return false;
    // With ink at 40, levels 32 to 48 belong to the ink while 31 and 49 are background; without
    // ink every dark level is background.
    return m_inkLevel == NoInk || std::abs(level - m_inkLevel) >= kInkDistance;
}

qint64 GreyLevelHistogram::windowCount(int level) const
{
    qint64 count = 0;
    // Only the lower end needs a clamp: callers go up to level 109, whose window ends at 117.
    for (int g = std::max(0, level - kWindowHalfWidth); g <= level + kWindowHalfWidth; ++g)
        count += m_counts[g];
    return count;
}

int GreyLevelHistogram::findInkLevel() const
{
    // An ink window holds at least 0.3 % and under 10 % of the pixels.
    const auto qualifies = [this](qint64 count) { return count * 1000 >= m_pixelCount * 3 && count * 10 < m_pixelCount; };
    // In an empty image no window qualifies, as 0 < 0 fails, so the result is NoInk.
    for (int candidate = 0; candidate <= kLastDarkLevel; ++candidate) {
        if (!qualifies(windowCount(candidate)))
            continue;
        int peak = candidate;
        qint64 peakCount = windowCount(candidate);
        // The first qualifying window may only touch the edge of a peak, so up to eight further
        // levels are compared; ties keep the darker one.
        for (int level = candidate + 1; level <= std::min(candidate + kPeakSearchSpan, kLastDarkLevel); ++level) {
            const qint64 count = windowCount(level);
            if (count > peakCount) {
                peak = level;
                peakCount = count;
            }
        }
        return peak;
    }
    return NoInk;
}
