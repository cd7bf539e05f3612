#include "backgroundlift.h"

#include "greylevelhistogram.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kErosionRadius = 12;
constexpr int kDilationRadius = kErosionRadius + 1;

}

BackgroundLift::BackgroundLift(const QImage& grey, const GreyLevelHistogram& histogram)
    : m_grey(grey)
{
    const int width = grey.width();
    const int height = grey.height();
    std::array<uchar, 256> background{};
    for (int level = 0; level < 256; ++level)
        background[level] = histogram.isBackground(level) ? 1 : 0;

    m_mask.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = grey.constScanLine(y);
        uchar* mask = m_mask.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            mask[x] = background[row[x]];
    }
    m_table.reset(new quint32[size_t(width + 1) * size_t(height + 1)]);
    applyWindowTest(kErosionRadius, true);
    applyWindowTest(kDilationRadius, false);
    m_table.reset();
}

void BackgroundLift::applyWindowTest(int radius, bool requireAll)
{
    const int width = m_grey.width();
    const int height = m_grey.height();
    const size_t stride = size_t(width) + 1;

    // Summed-area table with a leading row and column of zeros; row y + 1 sums mask rows 0 to y.
    std::fill_n(m_table.get(), stride, 0u);
    const auto buildRow = [&](int y) {
        const uchar* mask = m_mask.data() + size_t(y) * size_t(width);
        const quint32* above = m_table.get() + size_t(y) * stride;
        quint32* row = m_table.get() + size_t(y + 1) * stride;
        quint32 rowSum = 0;
        row[0] = 0;
        for (int x = 0; x < width; ++x) {
            rowSum += mask[x];
            row[x + 1] = above[x + 1] + rowSum;
        }
    };

    // Inside the columns [radius, width - 1 - radius] the window is never cut off, so that stretch has no
    // per-pixel bounds and the compiler vectorises it.
    const int innerBegin = std::min(radius, width);
    const int innerEnd = std::max(innerBegin, width - radius);
    int builtRows = 0;
    for (int y = 0; y < height; ++y) {
        const int y0 = std::max(0, y - radius);
        const int y1 = std::min(height - 1, y + radius);
        // Rows are summed just ahead of the test that reads them, while they are still in the cache. A mask
        // row is replaced only after its own table row is built, so the table always sums the input mask.
        for (; builtRows <= y1; ++builtRows)
            buildRow(builtRows);
        const quint32* top = m_table.get() + size_t(y0) * stride;
        const quint32* bottom = m_table.get() + size_t(y1 + 1) * stride;
        uchar* mask = m_mask.data() + size_t(y) * size_t(width);
        const quint32 rows = quint32(y1 - y0 + 1);
        const auto test = [&](int x, int x0, int x1) {
            const quint32 count = bottom[x1 + 1] - top[x1 + 1] - bottom[x0] + top[x0];
            mask[x] = requireAll ? uchar(count == rows * quint32(x1 - x0 + 1)) : uchar(count != 0);
        };
        for (int x = 0; x < innerBegin; ++x)
            test(x, 0, std::min(width - 1, x + radius));
        const quint32 innerArea = rows * quint32(2 * radius + 1);
        if (requireAll) {
            for (int x = innerBegin; x < innerEnd; ++x)
                mask[x] = uchar(bottom[x + radius + 1] - top[x + radius + 1] - bottom[x - radius] + top[x - radius]
                                == innerArea);
        } else {
            for (int x = innerBegin; x < innerEnd; ++x)
                mask[x] = uchar(bottom[x + radius + 1] - top[x + radius + 1] - bottom[x - radius] + top[x - radius]
                                != 0);
        }
        for (int x = innerEnd; x < width; ++x)
            test(x, std::max(0, x - radius), width - 1);
    }
}

QImage BackgroundLift::paintedCopy() const
{
    QImage copy(m_grey.size(), QImage::Format_Grayscale8);
    const int width = copy.width();
    for (int y = 0; y < copy.height(); ++y) {
        const uchar* source = m_grey.constScanLine(y);
        const uchar* mask = m_mask.data() + size_t(y) * size_t(width);
        uchar* row = copy.scanLine(y);
        // A mask of 1 becomes 0xff, which ORs to white.
        for (int x = 0; x < width; ++x)
            row[x] = source[x] | uchar(-mask[x]);
    }
    return copy;
}
