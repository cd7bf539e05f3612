#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

// Grows one tall image out of successive screenshots of the same scrolling region. Each frame is
// placed by finding a band of the stitched image's last rows again in the frame (the lowest band
// with content: a blank one would match every blank stretch); only the frame's rows below what is
// already stitched are appended. Rows are compared over the samples that stand out from the band's
// background, so short lines on a mostly empty page (a terminal's) tell a scroll as full ones do.
// A band at the frame's top or bottom edge that stays put while the rest scrolls (a header, a
// pager's status line) is left out of the match once a frame fits only without it. Lines alike but for
// their numbers (a log, `nl` output) match all but their digits at every whole line: such look-alikes
// are told apart over every column, and a frame that fits several of them about as well is not placed.
// Every placement stands only where the rows the frame shares with the stitched image agree over every
// column, all but a few: content scrolled past what the frames overlap never joins the image on a
// look-alike line. A frame grabbed mid-redraw (its top rows from before a scroll, its lower ones from
// after) can fit the end exactly and add rows past a gap: when a later frame agrees with the rows the last
// append added but not with those before them, or with those before but not with all it added (a line
// half drawn), that append is taken back and the frame placed again.
//
// A plain value class for one thread; the candidate scoring runs on the global thread pool.
class Stitcher
{
public:
    struct Config
    {
        int bandHeight = 80;
        int minOffset = 1;
        double maxMeanDiff = 8.0;
        double verifyMaxMeanDiff = 12.0;
        int offsetStep = 1;
        int columnDivisor = 200;
        int maxStitchedHeight = 0;
    };

    enum AppendResult { Seeded = 0, Appended = 1, NoScroll = 2, NoMatch = 3, SizeLimitReached = 4 };

    Stitcher();
    explicit Stitcher(const Config& config);
    // A copy starts with the stitched image but not the rows behind it: its first append copies them
    // into storage of its own, so neither stitcher ever writes to the other's rows.
    Stitcher(const Stitcher& other);
    Stitcher& operator=(const Stitcher& other);
    Stitcher(Stitcher&& other) noexcept = default;
    Stitcher& operator=(Stitcher&& other) noexcept = default;
    ~Stitcher() = default;

    const Config& config() const { return m_config; }

    // Read-only: rows already handed out never change, and writing to a copy detaches it.
    QImage stitched() const { return m_stitched; }

    AppendResult lastResult() const { return m_lastResult; }
    int lastOffset() const { return m_lastOffset; }
    double lastPrimaryAvg() const { return m_lastPrimaryAvg; }
    double lastVerifyAvg() const { return m_lastVerifyAvg; }
    int lastNewRows() const { return m_lastNewRows; }
    // Rows at the frame's top and bottom edges that are left out as fixed content; 0 until found.
    int fixedTopRows() const { return m_fixedTopRows; }
    int fixedBottomRows() const { return m_fixedBottomRows; }

    void clear();
    AppendResult appendFrame(const QImage& frame);

    // Mean absolute difference of two 8-bit grey images over `rows` rows, sampling every
    // `columnStride`-th column of the first image's width.
    static double meanAbsDiffGrayscale(const QImage& a, int rowA, const QImage& b, int rowB, int rows,
                                       int columnStride);
    // The same difference of two 8-bit grey images of one size, spread over the samples that stand out
    // from `a`'s background the way frames are matched; negative when `a` holds only background.
    static double contentDiffGrayscale(const QImage& a, const QImage& b, int columnStride);

    // The result's name as written in logs; "?" for a value outside the enumeration.
    static QString resultName(int result);

private:
    class Canvas;
    struct Placement;
    struct Agreement;

    AppendResult finish(AppendResult result);
    AppendResult placeMoving(const QImage& frame);
    AppendResult placeWithoutFixedEdges(const QImage& frame);
    AppendResult place(const QImage& frame);
    bool sample(Placement* placement, const QImage& frame, int stride) const;
    bool bandChangedThroughout(const Placement& placement, const QImage& frame, int offset) const;
    bool chooseOffset(Placement* placement, const QList<int>& candidates, const QImage& frame);
    bool settleLookAlikes(Placement* placement, const QList<int>& candidates, const QList<double>& scores, int chosen,
                          const QImage& frame);
    QList<double> bandScoresOverEveryColumn(const Placement& placement, const QList<int>& offsets,
                                            const QImage& frame) const;
    bool verify(const Placement& placement, double* value) const;
    bool overlapAgreesThroughout(const Placement& placement, const QImage& frame) const;
    Agreement overlapAgreement(const Placement& placement, const QImage& frame, int fromTailRow, int toTailRow) const;
    std::pair<Agreement, Agreement> agreementAroundLastAppend(const Placement& placement, const QImage& frame) const;
    bool lastAppendJoinedAGap(const Placement& placement, const QImage& frame) const;
    bool lastAppendRedrawn(const Placement& placement, const QImage& frame) const;
    AppendResult placeBeforeLastAppend(const QImage& frame);
    AppendResult placeWithoutLastAppend(const QImage& frame);
    bool seed(const QImage& frame);
    bool appendRows(const QImage& frame, int firstRow, int rows);
    bool makeRoom(int width, int rows);

    Config m_config;
    QImage m_stitched;
    AppendResult m_lastResult = NoMatch;
    int m_lastOffset = -1;
    double m_lastPrimaryAvg = -1.0;
    double m_lastVerifyAvg = -1.0;
    int m_lastNewRows = 0;
    int m_fixedTopRows = 0;
    int m_fixedBottomRows = 0;
    // The stitched row where the last append's rows start; -1 when there are none to take back.
    int m_lastAppendTop = -1;
    QImage m_previousFrame;
    std::shared_ptr<Canvas> m_canvas;
};
