#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <atomic>

class CrossPlatformManager;
class QQuickWindow;

// Draws the hidden editor window once where nobody sees it, off every screen, so that its first show
// finds the shader programs and pipelines its drawing needs built (and kept in Qt's and Mesa's disk
// caches for the windows made after it). The first frame draws nothing, so that the GUI thread, which
// waits for a window's first frame, does not wait for that building; the second draws the window's
// content on the render thread alone. A show, or the end of the native window, ends it at once.
class EditorRenderRehearsal : public QObject
{
    Q_OBJECT

public:
    // Starts drawing `window`, which owns the rehearsal; null (and nothing changed) when the window has
    // shown or rendered already or cannot be mapped unseen.
    static EditorRenderRehearsal* start(QQuickWindow* window, CrossPlatformManager* platform);

    bool isRehearsing() const { return m_stage != Stage::Done; }

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Stage { Blank, Drawing, Done };

    EditorRenderRehearsal(QQuickWindow* window, CrossPlatformManager* platform);
    bool begin();
    void advance();
    void restoreWindow();
    void finish();

    QQuickWindow* m_window;
    CrossPlatformManager* m_platform;
    QPoint m_position;
    QPoint m_unseenPosition;
    QTimer m_deadline;
    QList<QMetaObject::Connection> m_connections;
    Stage m_stage = Stage::Blank;
    // The stage of the frame last synchronised, written by the render thread while the GUI thread waits.
    std::atomic<Stage> m_syncedStage = Stage::Blank;
    std::atomic<Stage> m_swappedStage = Stage::Blank;
};
