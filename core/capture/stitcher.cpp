#include "stitcher.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr double kNoCandidateScore = std::numeric_limits<double>::max();
constexpr int kFallbackVerifications = 5;
constexpr int kBytesPerPixel = 4;

QImage greyRows(const QImage& rgb, int firstRow, int rows)
{
    const QImage view(rgb.constScanLine(firstRow), rgb.width(), rows, rgb.bytesPerLine(), rgb.format());
    return view.convertToFormat(QImage::Format_Grayscale8);
}

// The median grey minimises the mean absolute difference to one flat grey, so this is how close
// the best flat area could come to matching the sampled pixels.
double deviationFromFlat(const std::array<int, 256>& histogram, int samples)
{
    int median = 0;
    for (int seen = histogram[0]; 2 * seen < samples; seen += histogram[++median]) {
    }
    qint64 sum = 0;
    for (int grey = 0; grey < 256; ++grey)
        sum += qint64(std::abs(grey - median)) * histogram[grey];
    return double(sum) / samples;
}

// A blank band is found again in every blank stretch of the next frame, so it cannot tell how far
// the content moved. Returns how many rows above the bottom of `grey` the lowest band lies that no
// flat area would match within `threshold`; 0 (the bottom band) when none does up to `maxLift`.
int distinctBandLift(const QImage& grey, int band, int maxLift, int stride, double threshold)
{
    std::array<int, 256> histogram{};
    const int width = grey.width();
    const auto countRow = [&](int y, int delta) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; x += stride)
            histogram[line[x]] += delta;
    };
    const int samples = band * ((width - 1) / stride + 1);
    const int bottom = grey.height();
    for (int y = bottom - band; y < bottom; ++y)
        countRow(y, 1);
    for (int lift = 0; lift <= maxLift; ++lift) {
        if (deviationFromFlat(histogram, samples) > threshold)
            return lift;
        if (lift < maxLift) {
            countRow(bottom - band - lift - 1, 1);
            countRow(bottom - lift - 1, -1);
        }
    }
    return 0;
}

}

// Row storage of the stitched image with room to grow. Every image handed out is a read-only view
// of its first rows that keeps the storage alive, so appending writes only the new rows and moves
// the old ones only when the room runs out.
class Stitcher::Canvas
{
public:
    Canvas(int width, int capacity)
        : m_width(width)
        , m_capacity(capacity)
        , m_rows(std::make_unique_for_overwrite<uchar[]>(std::size_t(bytesPerLine()) * capacity))
    {
    }

    int capacity() const { return m_capacity; }
    qsizetype bytesPerLine() const { return qsizetype(m_width) * kBytesPerPixel; }
    uchar* row(int y) { return m_rows.get() + bytesPerLine() * y; }

    static QImage view(const std::shared_ptr<Canvas>& canvas, int height)
    {
        const uchar* rows = canvas->row(0);
        return QImage(rows, canvas->m_width, height, canvas->bytesPerLine(), QImage::Format_RGB32,
                      releaseView, new std::shared_ptr<Canvas>(canvas));
    }

private:
    static void releaseView(void* owner) { delete static_cast<std::shared_ptr<Canvas>*>(owner); }

    int m_width;
    int m_capacity;
    std::unique_ptr<uchar[]> m_rows;
};

// Where the reference band of `band` rows sits: `bandTop` in the grey copy of the stitched tail,
// `lift` rows above the tail's bottom, and the frame row it was found at.
struct Stitcher::Placement
{
    int band = 0;
    int stride = 1;
    int bandTop = 0;
    int lift = 0;
    int offset = -1;
};

Stitcher::Stitcher()
    : Stitcher(Config{})
{
}

Stitcher::Stitcher(const Config& config)
    : m_config(config)
{
}

void Stitcher::clear()
{
    m_stitched = QImage();
    m_canvas.reset();
}

Stitcher::AppendResult Stitcher::appendFrame(const QImage& frame)
{
    m_lastResult = NoMatch;
    m_lastOffset = -1;
    m_lastPrimaryAvg = -1.0;
    m_lastVerifyAvg = -1.0;
    m_lastNewRows = 0;

    if (frame.isNull())
        return finish(NoMatch);

    QImage rgb = frame.format() == QImage::Format_RGB32 ? frame : frame.convertToFormat(QImage::Format_RGB32);
    if (rgb.devicePixelRatio() != 1.0)
        rgb.setDevicePixelRatio(1.0);

    if (m_stitched.isNull()) {
        seed(rgb);
        return finish(Seeded);
    }
    if (rgb.width() != m_stitched.width())
        return finish(NoMatch);
    return finish(place(rgb));
}

Stitcher::AppendResult Stitcher::finish(AppendResult result)
{
    m_lastResult = result;
    return result;
}

Stitcher::AppendResult Stitcher::place(const QImage& frame)
{
    const int stitchedHeight = m_stitched.height();
    const int frameHeight = frame.height();
    const int band = std::min(stitchedHeight, m_config.bandHeight);
    if (band < 1 || frameHeight <= band)
        return NoMatch;

    const int start = std::max(0, m_config.minOffset);
    const int step = std::max(1, m_config.offsetStep);
    const int stride = std::max(1, frame.width() / std::max(1, m_config.columnDivisor));

    // Only the rows the previous frame covered can reappear in this one.
    const int tailRows = std::min(stitchedHeight, frameHeight);
    const QImage tailGrey = greyRows(m_stitched, stitchedHeight - tailRows, tailRows);
    const QImage frameGrey = frame.convertToFormat(QImage::Format_Grayscale8);

    Placement placement;
    placement.band = band;
    placement.stride = stride;
    const int maxLift = std::max(0, std::min(tailRows - band, frameHeight - band - start));
    placement.lift = distinctBandLift(tailGrey, band, maxLift, stride, m_config.maxMeanDiff);
    placement.bandTop = tailRows - band - placement.lift;
    const auto bandScore = [&](int offset) {
        return meanAbsDiffGrayscale(tailGrey, placement.bandTop, frameGrey, offset, band, stride);
    };

    // The band where it was in the previous frame: the content did not move.
    const int stillOffset = frameHeight - band - placement.lift;
    const double stillScore = bandScore(stillOffset);
    if (stillScore <= m_config.maxMeanDiff) {
        m_lastPrimaryAvg = stillScore;
        m_lastOffset = 0;
        return NoScroll;
    }

    QList<int> candidates;
    for (int offset = start; offset <= stillOffset; offset += step)
        candidates.append(offset);
    if (candidates.isEmpty()) {
        m_lastPrimaryAvg = kNoCandidateScore;
        return NoMatch;
    }
    const QList<double> scores
        = QtConcurrent::blockingMapped<QList<double>>(QThreadPool::globalInstance(), candidates, bandScore);

    // Among equal scores the later, larger offset wins: the smallest scroll that explains the frame.
    int best = -1;
    double bestScore = kNoCandidateScore;
    for (int i = 0; i < candidates.size(); ++i) {
        if (scores[i] <= bestScore) {
            bestScore = scores[i];
            best = i;
        }
    }
    m_lastOffset = best < 0 ? -1 : candidates[best];
    m_lastPrimaryAvg = bestScore;
    if (best < 0 || bestScore > m_config.maxMeanDiff)
        return NoMatch;

    placement.offset = candidates[best];
    double verifyValue = -1.0;
    const bool bestVerified = verify(tailGrey, frameGrey, placement, &verifyValue);
    if (verifyValue >= 0.0)
        m_lastVerifyAvg = verifyValue;
    if (!bestVerified) {
        QList<int> runnersUp;
        for (int i = 0; i < candidates.size(); ++i) {
            if (i != best && scores[i] <= m_config.maxMeanDiff)
                runnersUp.append(i);
        }
        std::stable_sort(runnersUp.begin(), runnersUp.end(), [&](int a, int b) { return scores[a] < scores[b]; });
        runnersUp.resize(std::min<qsizetype>(runnersUp.size(), kFallbackVerifications));
        const auto verified = std::find_if(runnersUp.cbegin(), runnersUp.cend(), [&](int i) {
            placement.offset = candidates[i];
            return verify(tailGrey, frameGrey, placement, &verifyValue);
        });
        if (verified == runnersUp.cend())
            return NoMatch;
        m_lastOffset = candidates[*verified];
        m_lastPrimaryAvg = scores[*verified];
        m_lastVerifyAvg = verifyValue;
    }

    const int firstNewRow = placement.offset + band + placement.lift;
    int newRows = frameHeight - firstNewRow;
    if (newRows <= 0)
        return NoScroll;
    if (m_config.maxStitchedHeight > 0) {
        if (stitchedHeight >= m_config.maxStitchedHeight)
            return SizeLimitReached;
        newRows = std::min(newRows, m_config.maxStitchedHeight - stitchedHeight);
    }
    m_lastNewRows = newRows;
    appendRows(frame, firstNewRow, newRows);
    return Appended;
}

// The rows of the frame that overlap the stitched tail, other than the band itself, must agree too:
// those above the band and the (blank) ones between a lifted band and the tail's bottom.
bool Stitcher::verify(const QImage& tailGrey, const QImage& frameGrey, const Placement& placement, double* value) const
{
    const int shift = placement.bandTop - placement.offset;
    const int firstAbove = std::max(0, -shift);
    const int rowsAbove = placement.offset - firstAbove;
    const int rows = rowsAbove + placement.lift;
    if (rows <= 0) {
        *value = -1.0;
        return true;
    }
    const int band = placement.band;
    const double above
        = meanAbsDiffGrayscale(tailGrey, firstAbove + shift, frameGrey, firstAbove, rowsAbove, placement.stride);
    const double below = meanAbsDiffGrayscale(tailGrey, placement.bandTop + band, frameGrey, placement.offset + band,
                                              placement.lift, placement.stride);
    *value = (above * rowsAbove + below * placement.lift) / rows;
    return *value <= m_config.verifyMaxMeanDiff;
}

void Stitcher::seed(const QImage& frame)
{
    int capacity = 2 * frame.height();
    if (m_config.maxStitchedHeight > 0)
        capacity = std::min(capacity, m_config.maxStitchedHeight);
    m_canvas = std::make_shared<Canvas>(frame.width(), std::max(capacity, frame.height()));
    m_stitched = QImage();
    appendRows(frame, 0, frame.height());
}

void Stitcher::appendRows(const QImage& frame, int firstRow, int rows)
{
    const int height = m_stitched.height();
    if (height + rows > m_canvas->capacity()) {
        // Doubling keeps the total of moved rows below the final height.
        int capacity = std::max(height + rows, 2 * m_canvas->capacity());
        if (m_config.maxStitchedHeight > 0)
            capacity = std::max(height + rows, std::min(capacity, m_config.maxStitchedHeight));
        auto grown = std::make_shared<Canvas>(frame.width(), capacity);
        std::memcpy(grown->row(0), m_canvas->row(0), std::size_t(m_canvas->bytesPerLine()) * height);
        m_canvas = std::move(grown);
    }
    const std::size_t rowBytes = std::size_t(m_canvas->bytesPerLine());
    for (int y = 0; y < rows; ++y)
        std::memcpy(m_canvas->row(height + y), frame.constScanLine(firstRow + y), rowBytes);
    m_stitched = Canvas::view(m_canvas, height + rows);
}

double Stitcher::meanAbsDiffGrayscale(const QImage& a, int rowA, const QImage& b, int rowB, int rows,
                                      int columnStride)
{
    const int step = columnStride < 2 ? 1 : columnStride;
    const int width = a.width();
    if (rows < 1 || width < 1)
        return 0.0;
    qint64 sum = 0;
    for (int r = 0; r < rows; ++r) {
        const uchar* lineA = a.constScanLine(rowA + r);
        const uchar* lineB = b.constScanLine(rowB + r);
        for (int x = 0; x < width; x += step)
            sum += std::abs(int(lineA[x]) - int(lineB[x]));
    }
    const qint64 samples = qint64(rows) * ((width - 1) / step + 1);
    return double(sum) / double(samples);
}

QString Stitcher::resultName(int result)
{
    switch (result) {
    case Seeded: return QStringLiteral("Seeded");
    case Appended: return QStringLiteral("Appended");
    case NoScroll: return QStringLiteral("NoScroll");
    case NoMatch: return QStringLiteral("NoMatch");
    case SizeLimitReached: return QStringLiteral("SizeLimitReached");
    default: return QStringLiteral("?");
    }
}
