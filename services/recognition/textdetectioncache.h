#pragma once

#include "textlineregion.h"

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class CaptureModel;
class CrossPlatformManager;

Q_MOC_INCLUDE("capturemodel.h")

// The text lines found in each frame of the current document's capture, for the highlighter to snap
// to. A frame is detected once, in the background and in the detector's fast mode; its lines (none
// included) stay until clear(). Frame indices are the only key, so the shell clears the cache when the
// current document changes.
class TextDetectionCache : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool detecting READ isDetecting NOTIFY detectingChanged)
    Q_PROPERTY(bool available READ isAvailable CONSTANT)
    QML_NAMED_ELEMENT(TextDetectionCache)
    QML_UNCREATABLE("TextDetectionCache is created by the native side")

public:
    explicit TextDetectionCache(CrossPlatformManager* platform, QObject* parent = nullptr);
    // Waits for a running detection: it uses the facade, which the shell destroys right after the cache.
    ~TextDetectionCache() override;

    bool isDetecting() const;
    bool isAvailable() const;

    // Answers a cached frame at once with detectionCompleted; otherwise starts its detection unless one
    // runs or the frame has no file yet (the request is then dropped).
    Q_INVOKABLE void detectForFrame(int frameIndex, CaptureModel* captureModel);
    Q_INVOKABLE bool hasResults(int frameIndex) const;
    // The region ({x, y, width, height}) of the line whose vertical centre is nearest to y, closer than
    // threshold, among the lines that x lies over once widened by their height on each side; an empty
    // map when there is none.
    Q_INVOKABLE QVariantMap findNearestLine(int frameIndex, double x, double y, double threshold) const;
    Q_INVOKABLE QVariantList getRegions(int frameIndex) const;
    // Drops every entry, and the result of a running detection when it arrives.
    Q_INVOKABLE void clear();

signals:
    void detectingChanged();
    void detectionCompleted(int frameIndex, int lineCount);

private:
    void onDetectionFinished();
    static QVariantMap regionMap(const TextLineRegion& line);

    CrossPlatformManager* m_platform = nullptr;
    QHash<int, QList<TextLineRegion>> m_linesByFrame;
    bool m_detecting = false;
    // The frame of the running detection; -1 when none runs or its result is to be dropped.
    int m_pendingFrame = -1;
    QFutureWatcher<QList<TextLineRegion>> m_watcher;
};
