#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

class CrossPlatformManager;
class QQuickWindow;

// Holds back the show of an editor window that has not drawn yet: the window is mapped where nobody sees
// it until it has swapped a frame in which its canvas shows the document's first view, then shown. Until
// then the window manager's frame would stand on the screen blank, for seconds on a loaded machine, while
// the window builds its graphics. A show from elsewhere, or the end of the native window, ends it at once;
// past a deadline the window shows as it is.
class EditorFirstFrame : public QObject
{
    Q_OBJECT

public:
    using Show = std::function<void()>;

    // Maps the hidden `window`, which owns what this starts, unseen and runs `show` once it has drawn its
    // document. False, and nothing done, when the window is shown or has drawn already or cannot be mapped
    // unseen.
    static bool showWhenDrawn(QQuickWindow* window, CrossPlatformManager* platform, Show show);
    // Hands the newer `show` to the window's wait for its drawing; false when it is not waiting.
    static bool replaceShow(QQuickWindow* window, Show show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorFirstFrame(QQuickWindow* window, CrossPlatformManager* platform, Show show);
    bool begin();
    bool canvasShowsDocument() const;
    void noteFrame();
    void showNow();
    void end();

    QQuickWindow* m_window;
    CrossPlatformManager* m_platform;
    Show m_show;
    QTimer m_deadline;
    QList<QMetaObject::Connection> m_connections;
    // Whether the canvas shows its view: taken on the GUI thread before each frame is synchronised, then
    // by the render thread for the frame it synchronised.
    std::atomic<bool> m_documentPlaced = false;
    std::atomic<bool> m_syncedPlaced = false;
    bool m_ended = false;
};
