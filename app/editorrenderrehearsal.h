#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class CaptureImageProvider;
class CrossPlatformManager;
class Document;
class QQuickWindow;

// Draws the hidden editor window once where nobody sees it, off every screen, so that its first show
// finds the shader programs and pipelines its drawing needs built (and kept in Qt's and Mesa's disk
// caches for the windows made after it). The GUI thread stays free meanwhile: it waits for a window's
// first frame to the end of its drawing, so that frame draws nothing; once the thread is free again, a
// small document of its own is shown and drawn on the render thread alone, with the window's updates
// held back until that frame is swapped (Qt's threaded render loop would make the GUI thread wait for
// it); then the window, unmapped, lets go of its scene graph, context and document. A show, or the end
// of the native window, ends it at once.
class EditorRenderRehearsal : public QObject
{
    Q_OBJECT

public:
    // Starts drawing `window`, which owns the rehearsal, with a small document of its own shown in it
    // (its frame served by `images`, without which the editor draws empty); null (and nothing changed)
    // when the window has shown or rendered already or cannot be mapped unseen. `wanted` is asked again
    // before the document is drawn; once it says no, the rehearsal ends without drawing it.
    static EditorRenderRehearsal* start(QQuickWindow* window, CrossPlatformManager* platform,
                                        CaptureImageProvider* images, std::function<bool()> wanted);

    // Whether it is still drawing; once drawn, the hidden window lets go of its graphics before it ends.
    bool isRehearsing() const
    {
        return m_stage == Stage::Blank || m_stage == Stage::Waiting || m_stage == Stage::Drawing;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Stage { Blank, Waiting, Drawing, Releasing, Done };

    EditorRenderRehearsal(QQuickWindow* window, CrossPlatformManager* platform);
    void showDocument();
    void hideDocument();
    bool begin(CaptureImageProvider* images);
    // While the render thread draws the content frame, which compiles what the editor draws.
    bool isDrawingContent() const;
    void releaseHeldUpdate();
    void advance();
    void drawContent();
    void restoreWindow();
    void disconnectWindow();
    void finish();
    void release();
    void done();

    QQuickWindow* m_window;
    CrossPlatformManager* m_platform;
    QPoint m_position;
    QPoint m_unseenPosition;
    bool m_persistentSceneGraph;
    bool m_persistentGraphics;
    std::unique_ptr<QTemporaryDir> m_folder;
    Document* m_document = nullptr;
    QPointer<CaptureImageProvider> m_images;
    std::function<bool()> m_wanted;
    QTimer m_deadline;
    QList<QMetaObject::Connection> m_connections;
    Stage m_stage = Stage::Blank;
    bool m_updateHeld = false;
    // The stage of the frame last synchronised, written by the render thread while the GUI thread waits.
    std::atomic<Stage> m_syncedStage = Stage::Blank;
    std::atomic<Stage> m_swappedStage = Stage::Blank;
};
