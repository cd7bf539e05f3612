#include "stitcher.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <utility>

namespace {

constexpr double kNoCandidateScore = std::numeric_limits<double>::max();
constexpr int kFallbackVerifications = 5;
constexpr int kBytesPerPixel = 4;
// A sample further than this from the background grey is content (ink, not paper).
constexpr int kContentTolerance = 16;
// Rows with at least this share of content samples are dense: every sample counts.
constexpr double kDenseShare = 0.5;
// A fixed band at an edge of the frame covers at most this share of its rows.
constexpr int kMaxFixedBandDivisor = 4;
// A score up to this is an exact match, as far as a screen's pixels can tell.
constexpr double kExactScore = 0.5;
// Another place that scores within this factor of the chosen one explains the frame about as well.
constexpr double kAmbiguityFactor = 2.0;
// Offsets this close to the chosen one lie in the same dip of the score curve.
constexpr int kSameDipRows = 2;
// A frame agrees with the stitched rows it overlaps when at most a quarter of its content rows differ (a
// blinking caret, a banner that changes): lines alike but for their numbers differ at nearly every one.
constexpr int kAgreeingShareDivisor = 4;

// The formats whose words read as RGB32 ones when their pixels are opaque: such a frame is read in place.
bool readsAsRgb32(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// Whether every word holds full alpha: only then are its bytes those of its RGB32 conversion.
bool opaqueWords(const QRgb* words, qsizetype count)
{
    QRgb all = 0xff000000u;
    for (qsizetype i = 0; i < count; ++i)
        all &= words[i];
    return (all & 0xff000000u) == 0xff000000u;
}

// Grey copy of the sampled columns only (every `stride`-th, from the first), so that matching
// compares contiguous bytes. `opaque`, when given, tells whether every sampled pixel was.
QImage sampledGrey(const QImage& rgb, int firstRow, int rows, int stride, bool* opaque = nullptr)
{
    const int samples = (rgb.width() - 1) / stride + 1;
    QImage grey(samples, rows, QImage::Format_Grayscale8);
    QRgb alpha = 0xff000000u;
    for (int y = 0; y < rows; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(rgb.constScanLine(firstRow + y));
        uchar* target = grey.scanLine(y);
        for (int i = 0; i < samples; ++i) {
            const QRgb pixel = source[i * stride];
            alpha &= pixel;
            target[i] = uchar(qGray(pixel));
        }
    }
    if (opaque)
        *opaque = (alpha & 0xff000000u) == 0xff000000u;
    return grey;
}

// Grey copy of every column of some rows, as their RGB32 conversion gives it.
QImage fullGrey(const QImage& rgb, int firstRow, int rows)
{
    bool opaque = true;
    const QImage grey = sampledGrey(rgb, firstRow, rows, 1, rgb.format() == QImage::Format_RGB32 ? nullptr : &opaque);
    if (opaque)
        return grey;
    return sampledGrey(rgb.copy(0, firstRow, rgb.width(), rows).convertToFormat(QImage::Format_RGB32), 0, rows, 1);
}

// Kept free of strides so that the compiler turns it into vector instructions: the candidate
// scoring spends nearly all its time here.
qint64 rowDifference(const uchar* a, const uchar* b, int width)
{
    qint64 sum = 0;
    for (int x = 0; x < width; ++x)
        sum += std::abs(int(a[x]) - int(b[x]));
    return sum;
}

// The grey that half the samples are at or below: on a page, its background.
int medianGrey(const std::array<int, 256>& histogram, int samples)
{
    int median = 0;
    for (int seen = histogram[0]; 2 * seen < samples; seen += histogram[++median]) {
    }
    return median;
}

// The median grey minimises the mean absolute difference to one flat grey, so this is how close
// the best flat area could come to matching the sampled pixels.
double deviationFromFlat(const std::array<int, 256>& histogram, int samples)
{
    const int median = medianGrey(histogram, samples);
    qint64 sum = 0;
    for (int grey = 0; grey < 256; ++grey)
        sum += qint64(std::abs(grey - median)) * histogram[grey];
    return double(sum) / samples;
}

// How many samples stand out from the median grey: the ink on a page.
int contentSamples(const std::array<int, 256>& histogram, int samples)
{
    const int median = medianGrey(histogram, samples);
    int content = 0;
    for (int grey = 0; grey < 256; ++grey) {
        if (std::abs(grey - median) > kContentTolerance)
            content += histogram[grey];
    }
    return content;
}

// Whether a band can tell how far the content moved: it differs from any flat area, or, where rows
// are mostly background (short lines of a terminal), holds ink on at least one sample per row.
bool isDistinct(const std::array<int, 256>& histogram, int samples, int rows, double threshold)
{
    return deviationFromFlat(histogram, samples) > threshold || contentSamples(histogram, samples) >= rows;
}

// A blank band is found again in every blank stretch of the next frame, so it cannot tell how far
// the content moved. Returns how many rows above the bottom of `grey` the lowest distinct band lies;
// 0 (the bottom band) when none is up to `maxLift`. `background` is set to that band's median grey.
int distinctBandLift(const QImage& grey, int band, int maxLift, double threshold, int* background)
{
    std::array<int, 256> histogram{};
    const int width = grey.width();
    const auto countRow = [&](int y, int delta) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
            histogram[line[x]] += delta;
    };
    const int samples = band * width;
    const int bottom = grey.height();
    for (int y = bottom - band; y < bottom; ++y)
        countRow(y, 1);
    *background = medianGrey(histogram, samples);
    for (int lift = 0; lift <= maxLift; ++lift) {
        if (isDistinct(histogram, samples, band, threshold)) {
            *background = medianGrey(histogram, samples);
            return lift;
        }
        if (lift < maxLift) {
            countRow(bottom - band - lift - 1, 1);
            countRow(bottom - lift - 1, -1);
        }
    }
    return 0;
}

// Whether no sample of row `y` differs between the two grey images by more than noise.
bool sameRow(const QImage& a, const QImage& b, int y)
{
    const uchar* lineA = a.constScanLine(y);
    const uchar* lineB = b.constScanLine(y);
    for (int x = 0; x < a.width(); ++x) {
        if (std::abs(int(lineA[x]) - int(lineB[x])) > kContentTolerance)
            return false;
    }
    return true;
}

// Whether more than half the rows of `a` from `rowA` that hold content in either image differ from those
// of `b` from `rowB`: changes all over (lines alike but for their numbers, moved), not in one spot (a
// blinking caret on a still page).
bool changedThroughout(const QImage& a, int rowA, const QImage& b, int rowB, int rows, int background)
{
    int contentRows = 0;
    int changedRows = 0;
    for (int y = 0; y < rows; ++y) {
        const uchar* lineA = a.constScanLine(rowA + y);
        const uchar* lineB = b.constScanLine(rowB + y);
        bool content = false;
        bool changed = false;
        for (int x = 0; x < a.width(); ++x) {
            content = content || std::abs(int(lineA[x]) - background) > kContentTolerance
                      || std::abs(int(lineB[x]) - background) > kContentTolerance;
            changed = changed || std::abs(int(lineA[x]) - int(lineB[x])) > kContentTolerance;
        }
        contentRows += content ? 1 : 0;
        changedRows += changed ? 1 : 0;
    }
    return 2 * changedRows > contentRows;
}

// The candidates, other than `chosen`, at a dip of the score curve of their own (not next to the chosen
// one) that score about as well: within kAmbiguityFactor of it, or exactly, and at most `maxScore`.
QList<int> lookAlikes(const QList<int>& candidates, const QList<double>& scores, int chosen, double maxScore)
{
    const double limit = std::min(maxScore, std::max(kExactScore, kAmbiguityFactor * scores[chosen]));
    const auto dip = [&](int i) {
        return (i == 0 || scores[i] <= scores[i - 1]) && (i + 1 == scores.size() || scores[i] <= scores[i + 1]);
    };
    QList<int> found;
    for (int i = 0; i < candidates.size(); ++i) {
        if (std::abs(candidates[i] - candidates[chosen]) > kSameDipRows && scores[i] <= limit && dip(i))
            found.append(i);
    }
    return found;
}

std::array<int, 256> greyHistogram(const QImage& grey, int top, int rows)
{
    std::array<int, 256> histogram{};
    for (int y = top; y < top + rows; ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[line[x]];
    }
    return histogram;
}

struct EdgeBands
{
    int top = 0;
    int bottom = 0;
};

// The rows at the top and bottom edges that show what they showed in the previous frame while the
// rows between them changed. They are found over the sampled columns, then kept as far as they are alike
// over every column too: the samples may pass over what changed (a line's digits), or over all a band
// holds (a pager's colon and cursor on a wide page). A band counts only when it holds content (a blank
// margin tells nothing) and covers at most a quarter of the frame.
EdgeBands unchangedEdgeBands(const QImage& frame, const QImage& previous, int stride, double threshold)
{
    const int height = frame.height();
    const QImage grey = sampledGrey(frame, 0, height, stride);
    const QImage previousGrey = sampledGrey(previous, 0, height, stride);
    int top = 0;
    while (top < height && sameRow(grey, previousGrey, top))
        ++top;
    if (top == height)
        return {};
    int bottom = 0;
    while (sameRow(grey, previousGrey, height - 1 - bottom))
        ++bottom;
    const auto fixed = [&](int first, int rows, bool atTop) {
        if (rows < 1 || rows > height / kMaxFixedBandDivisor)
            return 0;
        const QImage band = fullGrey(frame, first, rows);
        const QImage previousBand = fullGrey(previous, first, rows);
        int alike = 0;
        while (alike < rows && sameRow(band, previousBand, atTop ? alike : rows - 1 - alike))
            ++alike;
        const int alikeTop = atTop ? 0 : rows - alike;
        return alike > 0 && isDistinct(greyHistogram(band, alikeTop, alike), alike * band.width(), alike, threshold)
                   ? alike
                   : 0;
    };
    return {fixed(0, top, true), fixed(height - bottom, bottom, false)};
}

// Whether any of `rows` rows from `top` differs between the two images over every column: a scroll back
// shows the rows it shows again alike.
bool rowsDiffer(const QImage& a, const QImage& b, int top, int rows)
{
    const QImage greyA = fullGrey(a, top, rows);
    const QImage greyB = fullGrey(b, top, rows);
    for (int y = 0; y < rows; ++y) {
        if (!sameRow(greyA, greyB, y))
            return true;
    }
    return false;
}

// A read-only view of some rows of `image`, valid while `image` is.
QImage rowsOf(const QImage& image, int top, int rows)
{
    return QImage(image.constScanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
}

int columnStride(int width, int columnDivisor)
{
    return std::max(1, width / std::max(1, columnDivisor));
}

// Running count, per row, of the samples that stand out from `background`: entry y holds the count
// of rows 0 to y - 1.
QList<int> contentPrefix(const QImage& grey, int background)
{
    QList<int> prefix(grey.height() + 1, 0);
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        int content = 0;
        for (int x = 0; x < width; ++x)
            content += std::abs(int(line[x]) - background) > kContentTolerance ? 1 : 0;
        prefix[y + 1] = prefix[y] + content;
    }
    return prefix;
}

}

// Row storage of the stitched image with room to grow. Every image handed out is a read-only view
// of its first rows that keeps the storage alive, so appending writes only the new rows and moves
// the old ones only when the room runs out.
class Stitcher::Canvas
{
public:
    // Null when the memory cannot be had.
    static std::shared_ptr<Canvas> create(int width, int capacity)
    {
        const std::size_t bytes = std::size_t(width) * kBytesPerPixel * std::size_t(capacity);
        std::unique_ptr<uchar[]> rows(new (std::nothrow) uchar[bytes]);
        if (!rows)
            return nullptr;
        return std::shared_ptr<Canvas>(new Canvas(width, capacity, std::move(rows)));
    }

    int capacity() const { return m_capacity; }
    qsizetype bytesPerLine() const { return qsizetype(m_width) * kBytesPerPixel; }
    uchar* row(int y) { return m_rows.get() + bytesPerLine() * y; }

    // Built on const rows, so anyone drawing on a view gets a copy of their own.
    static QImage view(const std::shared_ptr<Canvas>& canvas, int height)
    {
        const uchar* rows = canvas->row(0);
        return QImage(rows, canvas->m_width, height, canvas->bytesPerLine(), QImage::Format_RGB32,
                      releaseView, new std::shared_ptr<Canvas>(canvas));
    }

private:
    Canvas(int width, int capacity, std::unique_ptr<uchar[]> rows)
        : m_width(width)
        , m_capacity(capacity)
        , m_rows(std::move(rows))
    {
    }

    static void releaseView(void* owner) { delete static_cast<std::shared_ptr<Canvas>*>(owner); }

    int m_width;
    int m_capacity;
    std::unique_ptr<uchar[]> m_rows;
};

// Grey copies of the stitched tail (the rows the previous frame covered) and of the new frame, how
// many of their samples per row stand out from the band's background, and where the reference band
// of `band` rows sits: at `bandTop` in the tail, `lift` rows above its bottom, and at row `offset` of
// the frame once chosen.
struct Stitcher::Placement
{
    QImage tailGrey;
    QImage frameGrey;
    QList<int> tailContent;
    QList<int> frameContent;
    int band = 0;
    int bandTop = 0;
    int lift = 0;
    int background = 0;
    int offset = -1;

    double score(int frameRow) const { return difference(bandTop, frameRow, band); }

    void countContent()
    {
        tailContent = contentPrefix(tailGrey, background);
        frameContent = contentPrefix(frameGrey, background);
    }

    // The mean difference of `rows` rows. Where less than `kDenseShare` of the samples hold content in
    // either image, the difference is spread over the content samples only (as if they were that
    // share): on a page of short lines the empty rest of each row would otherwise drown it. Denser
    // rows, and rows of background alone, are compared over all their samples.
    double difference(int tailRow, int frameRow, int rows) const
    {
        const double mean = meanAbsDiffGrayscale(tailGrey, tailRow, frameGrey, frameRow, rows, 1);
        if (rows < 1)
            return mean;
        const int content = std::max(tailContent[tailRow + rows] - tailContent[tailRow],
                                     frameContent[frameRow + rows] - frameContent[frameRow]);
        const double samples = double(qint64(rows) * tailGrey.width());
        const double weighed = std::min(samples, content / kDenseShare);
        return weighed > 0.0 ? mean * samples / weighed : mean;
    }
};

Stitcher::Stitcher()
    : Stitcher(Config{})
{
}

Stitcher::Stitcher(const Config& config)
    : m_config(config)
{
}

Stitcher::Stitcher(const Stitcher& other)
    : m_config(other.m_config)
    , m_stitched(other.m_stitched)
    , m_lastResult(other.m_lastResult)
    , m_lastOffset(other.m_lastOffset)
    , m_lastPrimaryAvg(other.m_lastPrimaryAvg)
    , m_lastVerifyAvg(other.m_lastVerifyAvg)
    , m_lastNewRows(other.m_lastNewRows)
    , m_fixedTopRows(other.m_fixedTopRows)
    , m_fixedBottomRows(other.m_fixedBottomRows)
    , m_lastAppendTop(other.m_lastAppendTop)
    , m_previousFrame(other.m_previousFrame)
{
}

Stitcher& Stitcher::operator=(const Stitcher& other)
{
    if (this != &other)
        *this = Stitcher(other);
    return *this;
}

void Stitcher::clear()
{
    m_stitched = QImage();
    m_canvas.reset();
    m_fixedTopRows = 0;
    m_fixedBottomRows = 0;
    m_lastAppendTop = -1;
    m_previousFrame = QImage();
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

    // A grab of opaque premultiplied pixels already holds RGB32 words: it is read in place, and converted
    // only where a pixel that the stitch reads is not opaque. The pixel ratio plays no part.
    const QImage pixels = readsAsRgb32(frame) ? frame : frame.convertToFormat(QImage::Format_RGB32);

    AppendResult result = NoMatch;
    if (m_stitched.isNull()) {
        result = seed(pixels) ? Seeded : NoMatch;
    } else if (pixels.width() == m_stitched.width()) {
        result = placeMoving(pixels);
        // A fixed band can also outweigh the few changed rows of short lines and pass for a still frame.
        if (result == NoMatch || result == NoScroll) {
            const AppendResult retried = placeWithoutFixedEdges(pixels);
            result = retried == NoMatch ? result : retried;
        }
    }
    m_previousFrame = pixels;
    return finish(result);
}

Stitcher::AppendResult Stitcher::finish(AppendResult result)
{
    m_lastResult = result;
    return result;
}

// Places the frame less the fixed bands found so far.
Stitcher::AppendResult Stitcher::placeMoving(const QImage& frame)
{
    const int rows = frame.height() - m_fixedTopRows - m_fixedBottomRows;
    if (rows < 1)
        return NoMatch;
    const QImage moving = m_fixedTopRows + m_fixedBottomRows == 0 ? frame : rowsOf(frame, m_fixedTopRows, rows);
    const AppendResult result = place(moving);
    return result == NoMatch ? placeBeforeLastAppend(moving) : result;
}

// A frame that fits nowhere may fit the rows before the last append and show the rows it added otherwise,
// when that append came from a frame grabbed mid-redraw: the frame then takes its place.
Stitcher::AppendResult Stitcher::placeBeforeLastAppend(const QImage& frame)
{
    if (m_lastAppendTop < 0)
        return NoMatch;
    const Stitcher kept(*this);
    const std::shared_ptr<Canvas> canvas = m_canvas;
    const int top = m_lastAppendTop;
    const AppendResult result = placeWithoutLastAppend(frame);
    const int rows = std::min(m_stitched.height(), kept.m_stitched.height()) - top;
    if (result == Appended && rows > 0 && rowsDiffer(kept.m_stitched, m_stitched, top, rows))
        return result;
    *this = kept;
    m_canvas = canvas;
    return NoMatch;
}

// A frame that does not fit, or reads as still, may scroll under a band that stays put at an edge (a
// header, a status line): it is tried again without the edge rows it shares with the previous frame, and
// those are left out from then on when it fits so. The stitched image ends with the rows of the bottom band then,
// which the last placed frame showed too, and loses them.
Stitcher::AppendResult Stitcher::placeWithoutFixedEdges(const QImage& frame)
{
    if (m_fixedTopRows + m_fixedBottomRows > 0 || m_previousFrame.size() != frame.size())
        return NoMatch;
    const EdgeBands bands = unchangedEdgeBands(frame, m_previousFrame, columnStride(frame.width(), m_config.columnDivisor),
                                               m_config.maxMeanDiff);
    if (bands.top + bands.bottom == 0 || bands.bottom >= m_stitched.height())
        return NoMatch;

    const Stitcher unfixed(*this);
    const std::shared_ptr<Canvas> canvas = m_canvas;
    if (bands.bottom > 0) {
        // Copied, so that the rows appended next never overwrite the trimmed ones handed out before.
        m_stitched = m_stitched.copy(0, 0, m_stitched.width(), m_stitched.height() - bands.bottom);
        m_canvas.reset();
        if (m_lastAppendTop >= m_stitched.height())
            m_lastAppendTop = -1;
    }
    m_fixedTopRows = bands.top;
    m_fixedBottomRows = bands.bottom;
    const AppendResult result = placeMoving(frame);
    if (result == Appended || result == SizeLimitReached)
        return result;
    *this = unfixed;
    m_canvas = canvas;
    return NoMatch;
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

    Placement placement;
    if (!sample(&placement, frame, columnStride(frame.width(), m_config.columnDivisor)))
        return place(frame.convertToFormat(QImage::Format_RGB32));
    placement.band = band;
    const int tailRows = placement.tailGrey.height();
    const int maxLift = std::max(0, std::min(tailRows - band, frameHeight - band - start));
    placement.lift = distinctBandLift(placement.tailGrey, band, maxLift, m_config.maxMeanDiff, &placement.background);
    placement.bandTop = tailRows - band - placement.lift;
    placement.countContent();

    // The band where it was in the previous frame: the content did not move, unless most of its rows
    // changed where the sampled columns do not look (the numbers of lines otherwise alike).
    const int stillOffset = frameHeight - band - placement.lift;
    const double stillScore = placement.score(stillOffset);
    if (stillScore <= m_config.maxMeanDiff && !bandChangedThroughout(placement, frame, stillOffset)) {
        placement.offset = stillOffset;
        if (lastAppendJoinedAGap(placement, frame) || lastAppendRedrawn(placement, frame))
            return placeWithoutLastAppend(frame);
        m_lastPrimaryAvg = stillScore;
        m_lastOffset = 0;
        return NoScroll;
    }

    // Every offset above the still one puts at least one new row under the stitched image.
    QList<int> candidates;
    for (int offset = start; offset < stillOffset; offset += step)
        candidates.append(offset);
    if (!chooseOffset(&placement, candidates, frame))
        return NoMatch;
    if (!overlapAgreesThroughout(placement, frame))
        return lastAppendJoinedAGap(placement, frame) ? placeWithoutLastAppend(frame) : NoMatch;
    if (lastAppendRedrawn(placement, frame))
        return placeWithoutLastAppend(frame);

    const int firstNewRow = placement.offset + band + placement.lift;
    int newRows = frameHeight - firstNewRow;
    if (m_config.maxStitchedHeight > 0) {
        if (stitchedHeight >= m_config.maxStitchedHeight)
            return SizeLimitReached;
        newRows = std::min(newRows, m_config.maxStitchedHeight - stitchedHeight);
    }
    if (!appendRows(frame, firstNewRow, newRows))
        return NoMatch;
    m_lastAppendTop = stitchedHeight;
    m_lastNewRows = newRows;
    return Appended;
}

// Grey copies of the stitched tail (the rows the previous frame covered) and of the frame at every
// `stride`-th column. False when a sampled pixel of a frame not in RGB32 is not opaque: its grey would
// not be that of its RGB32 conversion.
bool Stitcher::sample(Placement* placement, const QImage& frame, int stride) const
{
    const int tailRows = std::min(m_stitched.height(), frame.height());
    bool opaque = true;
    const bool relabelled = frame.format() != QImage::Format_RGB32;
    placement->tailGrey = sampledGrey(m_stitched, m_stitched.height() - tailRows, tailRows, stride);
    placement->frameGrey = sampledGrey(frame, 0, frame.height(), stride, relabelled ? &opaque : nullptr);
    return opaque;
}

// Whether most of the band's rows differ from the frame's at `offset`, over every column.
bool Stitcher::bandChangedThroughout(const Placement& placement, const QImage& frame, int offset) const
{
    const int tailTop = m_stitched.height() - placement.tailGrey.height() + placement.bandTop;
    return changedThroughout(fullGrey(m_stitched, tailTop, placement.band), 0, fullGrey(frame, offset, placement.band), 0,
                             placement.band, placement.background);
}

// Scores every candidate offset and takes the best one whose surroundings agree too, or one of the
// closest runners-up that does, then tells it from its look-alikes. Leaves the diagnostics of the
// choice, or of the best candidate when none fits.
bool Stitcher::chooseOffset(Placement* placement, const QList<int>& candidates, const QImage& frame)
{
    if (candidates.isEmpty()) {
        m_lastPrimaryAvg = kNoCandidateScore;
        return false;
    }
    const QList<double> scores = QtConcurrent::blockingMapped<QList<double>>(
        QThreadPool::globalInstance(), candidates, [placement](int offset) { return placement->score(offset); });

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
        return false;

    placement->offset = candidates[best];
    double verifyValue = -1.0;
    const bool bestVerified = verify(*placement, &verifyValue);
    if (verifyValue >= 0.0)
        m_lastVerifyAvg = verifyValue;
    if (bestVerified)
        return settleLookAlikes(placement, candidates, scores, best, frame);

    QList<int> runnersUp;
    for (int i = 0; i < candidates.size(); ++i) {
        if (i != best && scores[i] <= m_config.maxMeanDiff)
            runnersUp.append(i);
    }
    std::stable_sort(runnersUp.begin(), runnersUp.end(), [&](int a, int b) { return scores[a] < scores[b]; });
    runnersUp.resize(std::min<qsizetype>(runnersUp.size(), kFallbackVerifications));
    for (const int i : std::as_const(runnersUp)) {
        placement->offset = candidates[i];
        if (verify(*placement, &verifyValue)) {
            m_lastOffset = candidates[i];
            m_lastPrimaryAvg = scores[i];
            m_lastVerifyAvg = verifyValue;
            return settleLookAlikes(placement, candidates, scores, i, frame);
        }
    }
    return false;
}

// Lines alike but for their numbers match all but their digits at every whole line, and the sampled
// columns may miss the digits. When other dips of the score curve come close to the chosen offset, the
// band is matched again at each of them and at the chosen one over every column, and the best whose
// overlap agrees wins, ties going to the smallest scroll. It stands when it matches exactly or no other
// one whose overlap agrees comes close; otherwise the content moved further than the frames overlap, onto
// a look-alike, and the frame is not placed.
bool Stitcher::settleLookAlikes(Placement* placement, const QList<int>& candidates, const QList<double>& scores,
                                int chosen, const QImage& frame)
{
    QList<int> contenders = lookAlikes(candidates, scores, chosen, m_config.maxMeanDiff);
    if (contenders.isEmpty())
        return true;
    contenders.append(chosen);
    QList<int> offsets;
    for (const int i : std::as_const(contenders))
        offsets.append(candidates[i]);
    const QList<double> fineScores = bandScoresOverEveryColumn(*placement, offsets, frame);
    QList<int> order(offsets.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return fineScores[a] != fineScores[b] ? fineScores[a] < fineScores[b] : offsets[a] > offsets[b];
    });

    int pick = -1;
    double pickVerify = -1.0;
    int verifications = 0;
    for (const int k : std::as_const(order)) {
        if (fineScores[k] > m_config.maxMeanDiff || verifications > kFallbackVerifications)
            break;
        if (pick >= 0) {
            if (fineScores[pick] <= kExactScore || fineScores[k] > kAmbiguityFactor * fineScores[pick])
                break;
            if (std::abs(offsets[k] - offsets[pick]) <= kSameDipRows)
                continue;
        }
        placement->offset = offsets[k];
        double verifyValue = -1.0;
        ++verifications;
        if (!verify(*placement, &verifyValue))
            continue;
        if (pick >= 0)
            return false;
        pick = k;
        pickVerify = verifyValue;
    }
    if (pick < 0)
        return false;
    placement->offset = offsets[pick];
    m_lastOffset = offsets[pick];
    m_lastPrimaryAvg = fineScores[pick];
    m_lastVerifyAvg = pickVerify;
    return true;
}

// The band's score at each of `offsets` with every column compared, from grey copies of only the rows
// those take.
QList<double> Stitcher::bandScoresOverEveryColumn(const Placement& placement, const QList<int>& offsets,
                                                  const QImage& frame) const
{
    const auto [lowest, highest] = std::minmax_element(offsets.cbegin(), offsets.cend());
    const int firstRow = *lowest;
    const int rows = *highest + placement.band - firstRow;
    Placement fine;
    fine.band = placement.band;
    fine.background = placement.background;
    fine.tailGrey = fullGrey(m_stitched, m_stitched.height() - placement.tailGrey.height() + placement.bandTop,
                             placement.band);
    fine.frameGrey = fullGrey(frame, firstRow, rows);
    fine.countContent();
    QList<double> fineScores;
    for (const int offset : offsets)
        fineScores.append(fine.score(offset - firstRow));
    return fineScores;
}

// The rows of the frame that overlap the stitched tail, other than the band itself, must agree too:
// those above the band and the (blank) ones between a lifted band and the tail's bottom.
bool Stitcher::verify(const Placement& placement, double* value) const
{
    const int shift = placement.bandTop - placement.offset;
    const int firstAbove = std::max(0, -shift);
    const int rowsAbove = placement.offset - firstAbove;
    const int rows = rowsAbove + placement.lift;
    if (rows <= 0) {
        *value = -1.0;
        return true;
    }
    const int belowBand = placement.offset + placement.band;
    const double above = placement.difference(firstAbove + shift, firstAbove, rowsAbove);
    const double below = placement.difference(belowBand + shift, belowBand, placement.lift);
    *value = (above * rowsAbove + below * placement.lift) / rows;
    return *value <= m_config.verifyMaxMeanDiff;
}

// How many rows of the frame hold content and how many of those differ, over every column, from the stitched
// tail rows they overlap at the chosen offset.
struct Stitcher::Agreement
{
    int contentRows = 0;
    int changedRows = 0;

    bool agrees() const { return changedRows * kAgreeingShareDivisor <= contentRows; }
};

// Whether the rows of the frame above its new ones agree with the stitched rows they overlap at the chosen
// offset over every column, all but a few.
bool Stitcher::overlapAgreesThroughout(const Placement& placement, const QImage& frame) const
{
    return overlapAgreement(placement, frame, 0, placement.tailGrey.height()).agrees();
}

// The agreement of the frame's rows that overlap tail rows `fromTailRow` to `toTailRow` (not included).
Stitcher::Agreement Stitcher::overlapAgreement(const Placement& placement, const QImage& frame, int fromTailRow,
                                               int toTailRow) const
{
    const int shift = placement.bandTop - placement.offset;
    const int tailTop = m_stitched.height() - placement.tailGrey.height();
    const std::size_t rowBytes = std::size_t(frame.width()) * kBytesPerPixel;
    Agreement agreement;
    for (int tailRow = std::max({0, shift, fromTailRow}); tailRow < toTailRow; ++tailRow) {
        const int y = tailRow - shift;
        const bool content = placement.tailContent[tailRow + 1] > placement.tailContent[tailRow]
                             || placement.frameContent[y + 1] > placement.frameContent[y];
        agreement.contentRows += content ? 1 : 0;
        const uchar* stitchedRow = m_stitched.constScanLine(tailTop + tailRow);
        if (std::memcmp(stitchedRow, frame.constScanLine(y), rowBytes) != 0
            && !sameRow(fullGrey(m_stitched, tailTop + tailRow, 1), fullGrey(frame, y, 1), 0))
            ++agreement.changedRows;
    }
    return agreement;
}

// The frame's agreement with the stitched rows before the last append's first one and with the rows that
// append added; none when the frame does not reach back past that row.
std::pair<Stitcher::Agreement, Stitcher::Agreement> Stitcher::agreementAroundLastAppend(const Placement& placement,
                                                                                        const QImage& frame) const
{
    const int seam = m_lastAppendTop - (m_stitched.height() - placement.tailGrey.height());
    if (m_lastAppendTop < 0 || seam <= std::max(0, placement.bandTop - placement.offset))
        return {};
    return {overlapAgreement(placement, frame, 0, seam), overlapAgreement(placement, frame, seam, placement.tailGrey.height())};
}

// Whether the frame agrees with the rows the last append added but not with the stitched rows before them:
// that append came from a frame torn between two scrolls and joined rows past a gap.
bool Stitcher::lastAppendJoinedAGap(const Placement& placement, const QImage& frame) const
{
    const auto [before, added] = agreementAroundLastAppend(placement, frame);
    return added.contentRows > 0 && added.agrees() && !before.agrees();
}

// Whether the frame agrees with the rows before the last append but shows some of the rows it added otherwise:
// that append came from a frame grabbed while a line was being drawn.
bool Stitcher::lastAppendRedrawn(const Placement& placement, const QImage& frame) const
{
    const auto [before, added] = agreementAroundLastAppend(placement, frame);
    return before.contentRows > 0 && before.agrees() && added.changedRows > 0;
}

// Takes the last append back and places the frame on the rows before it.
Stitcher::AppendResult Stitcher::placeWithoutLastAppend(const QImage& frame)
{
    // Copied, so that the rows appended next never overwrite the ones handed out before.
    m_stitched = m_stitched.copy(0, 0, m_stitched.width(), m_lastAppendTop);
    m_canvas.reset();
    m_lastAppendTop = -1;
    return place(frame);
}

bool Stitcher::seed(const QImage& frame)
{
    m_stitched = QImage();
    m_canvas.reset();
    m_lastAppendTop = -1;
    return appendRows(frame, 0, frame.height());
}

bool Stitcher::appendRows(const QImage& frame, int firstRow, int rows)
{
    const int height = m_stitched.height();
    if (!makeRoom(frame.width(), height + rows))
        return false;
    const std::size_t rowBytes = std::size_t(m_canvas->bytesPerLine());
    const bool relabelled = frame.format() != QImage::Format_RGB32;
    bool opaque = true;
    for (int y = 0; y < rows; ++y) {
        uchar* target = m_canvas->row(height + y);
        std::memcpy(target, frame.constScanLine(firstRow + y), rowBytes);
        opaque = opaque && (!relabelled || opaqueWords(reinterpret_cast<const QRgb*>(target), frame.width()));
    }
    if (!opaque) {
        const QImage converted = frame.copy(0, firstRow, frame.width(), rows).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rows; ++y)
            std::memcpy(m_canvas->row(height + y), converted.constScanLine(y), rowBytes);
    }
    m_stitched = Canvas::view(m_canvas, height + rows);
    return true;
}

bool Stitcher::makeRoom(int width, int rows)
{
    if (m_canvas && rows <= m_canvas->capacity())
        return true;
    // Under a height cap all of it is asked for at once: rows never written are never touched, so
    // they take no memory, and the image never moves. Otherwise doubling keeps the moved rows
    // fewer than the final height.
    const int cap = m_config.maxStitchedHeight;
    std::shared_ptr<Canvas> canvas = cap > rows ? Canvas::create(width, cap) : nullptr;
    if (!canvas) {
        const qint64 doubled = 2 * qint64(m_canvas ? m_canvas->capacity() : rows);
        const qint64 limit = cap > 0 ? cap : std::numeric_limits<int>::max();
        canvas = Canvas::create(width, int(std::max<qint64>(rows, std::min(doubled, limit))));
    }
    if (!canvas)
        return false;
    const std::size_t rowBytes = std::size_t(canvas->bytesPerLine());
    for (int y = 0; y < m_stitched.height(); ++y)
        std::memcpy(canvas->row(y), m_stitched.constScanLine(y), rowBytes);
    m_canvas = std::move(canvas);
    return true;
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
        if (step == 1) {
            sum += rowDifference(lineA, lineB, width);
        } else {
            for (int x = 0; x < width; x += step)
                sum += std::abs(int(lineA[x]) - int(lineB[x]));
        }
    }
    const qint64 samples = qint64(rows) * ((width - 1) / step + 1);
    return double(sum) / double(samples);
}

double Stitcher::contentDiffGrayscale(const QImage& a, const QImage& b, int columnStride)
{
    const int step = columnStride < 2 ? 1 : columnStride;
    const int rows = a.height();
    const int width = a.width();
    if (rows < 1 || width < 1 || b.size() != a.size())
        return -1.0;
    std::array<int, 256> histogramA{};
    std::array<int, 256> histogramB{};
    for (int y = 0; y < rows; ++y) {
        const uchar* lineA = a.constScanLine(y);
        const uchar* lineB = b.constScanLine(y);
        for (int x = 0; x < width; x += step) {
            ++histogramA[lineA[x]];
            ++histogramB[lineB[x]];
        }
    }
    const int samples = rows * ((width - 1) / step + 1);
    if (!isDistinct(histogramA, samples, rows, Config{}.maxMeanDiff))
        return -1.0;
    const int background = medianGrey(histogramA, samples);
    int contentA = 0;
    int contentB = 0;
    for (int grey = 0; grey < 256; ++grey) {
        if (std::abs(grey - background) > kContentTolerance) {
            contentA += histogramA[grey];
            contentB += histogramB[grey];
        }
    }
    const int content = std::max(contentA, contentB);
    const double mean = meanAbsDiffGrayscale(a, 0, b, 0, rows, step);
    const double weighed = std::min(double(samples), content / kDenseShare);
    return weighed > 0.0 ? mean * samples / weighed : mean;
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
