#pragma once

#include "platformtextdetector.h"

#include <QList>
#include <QMutex>
#include <QSize>
#include <QWaitCondition>

#include <memory>

class CrossPlatformManager;

// A text detector whose answer the test sets. While held, a detection waits inside the detector until
// the test releases it, so a test can act while a run is in flight.
class ScriptedTextDetector : public PlatformTextDetector
{
public:
    explicit ScriptedTextDetector(QList<TextLineRegion> lines = {});

    bool isAvailable() const override { return true; }
    QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate) override;

    void setLines(const QList<TextLineRegion>& lines);
    void hold();
    void release();
    // Waits until a detection is inside the detector.
    bool waitUntilInside(int timeoutMs = 5000);
    // How many detections are inside the detector now.
    int inside() const;
    int calls() const;
    bool lastAccurate() const;
    QSize lastImageSize() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QList<TextLineRegion> m_lines;
    bool m_held = false;
    int m_inside = 0;
    int m_calls = 0;
    bool m_lastAccurate = false;
    QSize m_lastImageSize;
};

// A facade whose only platform object is the detector (taken over; null gives a facade without one).
std::unique_ptr<CrossPlatformManager> facadeWithDetector(std::unique_ptr<PlatformTextDetector> detector);

TextLineRegion textLine(double x, double y, double width, double height, const QString& text = QString());
