#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <functional>

// The harmonised palette of the frame shown, extracted off the GUI thread. A change of frame while an
// extraction runs is picked up when it ends; a palette stays until a newer one replaces it.
class CapturePalette : public QObject
{
    Q_OBJECT

public:
    // Where the pixels of one frame are read from.
    struct Source
    {
        QString path;
        QRect mask;
        QSize size;
    };
    // The index of the frame shown, -1 when there is none.
    using CurrentFrame = std::function<int()>;
    using SourceOf = std::function<Source(int frameIndex)>;

    CapturePalette(CurrentFrame currentFrame, SourceOf sourceOf, QObject* parent = nullptr);
    ~CapturePalette() override;

    QVariantList palette() const { return m_palette; }

    // Starts an extraction for the frame shown unless its palette is there or on its way.
    void schedule();
    // The frames changed under the same indices: the next schedule() extracts again.
    void invalidate();

signals:
    void paletteChanged();

private:
    void onExtracted();

    CurrentFrame m_currentFrame;
    SourceOf m_sourceOf;
    QFutureWatcher<QVariantList>* m_watcher;
    QVariantList m_palette;
    bool m_valid = false;
    int m_frameIndex = -1;
    int m_requestedFrame = -1;
};
