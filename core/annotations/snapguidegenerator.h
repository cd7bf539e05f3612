#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The snap guides of one frame, in the frame's own pixel space.
struct FrameGuides
{
    // x positions of vertical edges, ascending.
    QList<int> vertical;
    // y positions of horizontal edges, ascending.
    QList<int> horizontal;
};

// Finds long straight edges in a capture's frames (window borders, panels) for the artboard's
// edges to snap to, and keeps the result per frame.
class SnapGuideGenerator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int edgeThreshold READ edgeThreshold WRITE setEdgeThreshold NOTIFY edgeThresholdChanged)
    Q_PROPERTY(int minLineLength READ minLineLength WRITE setMinLineLength NOTIFY minLineLengthChanged)
    Q_PROPERTY(int clusterDistance READ clusterDistance WRITE setClusterDistance NOTIFY clusterDistanceChanged)

public:
    struct Parameters
    {
        // An edge pixel has at least this strength (0..255).
        int edgeThreshold = 30;
        // Consecutive edge pixels a row or column needs to become a guide.
        int minLineLength = 100;
        // Sorted positions at most this far from their neighbour merge into one.
        int clusterDistance = 5;
    };

    // Beyond this many frames the one generated longest ago is dropped.
    static constexpr int MaxCachedFrames = 256;

    explicit SnapGuideGenerator(QObject* parent = nullptr);
    ~SnapGuideGenerator() override;

    int edgeThreshold() const { return m_parameters.edgeThreshold; }
    void setEdgeThreshold(int threshold);
    int minLineLength() const { return m_parameters.minLineLength; }
    void setMinLineLength(int length);
    int clusterDistance() const { return m_parameters.clusterDistance; }
    void setClusterDistance(int distance);

    Q_INVOKABLE void generateFromImage(const QImage& image, int frameIndex = 0);
    // Runs on the global thread pool with the parameters as they are now; only the newest
    // request reports guidesGenerated.
    Q_INVOKABLE void generateFromImageAsync(const QImage& image, int frameIndex = 0);
    Q_INVOKABLE QList<int> verticalGuides(int frameIndex = 0) const;
    Q_INVOKABLE QList<int> horizontalGuides(int frameIndex = 0) const;
    // Whether the frame has an entry, even one without guides.
    Q_INVOKABLE bool hasGuides(int frameIndex) const;
    // A negative index drops every frame.
    Q_INVOKABLE void clearGuides(int frameIndex = -1);
    // Cancels a pending generation and waits for a started one to end.
    void cancelGeneration();

    static FrameGuides computeGuides(const QImage& image, const Parameters& parameters);
    // Indices of the rows (or columns) holding a long enough run of edge pixels, clustered.
    static QList<int> extractLines(const QImage& edges, bool vertical, const Parameters& parameters);
    // The integer mean of each run of sorted positions whose neighbours are close enough.
    static QList<int> clusterPositions(QList<int> positions, int clusterDistance);

signals:
    void edgeThresholdChanged();
    void minLineLengthChanged();
    void clusterDistanceChanged();
    void guidesGenerated(int frameIndex);

private:
    void generate(const QImage& image, int frameIndex, const Parameters& parameters);
    void storeGuides(int frameIndex, const FrameGuides& guides);
    FrameGuides cachedGuides(int frameIndex) const;
    void stopRunningGeneration();

    Parameters m_parameters;
    QHash<int, FrameGuides> m_cache;
    // Cached frame indices, the one generated longest ago first.
    QList<int> m_cacheOrder;
    mutable QMutex m_cacheMutex;
    QFutureWatcher<void>* m_watcher = nullptr;
};
