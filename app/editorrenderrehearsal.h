#pragma once

#include <QObject>
#include <QTimer>

class CrossPlatformManager;
class QQuickWindow;

// The editor's first frame compiles every shader program it draws with: seconds on a software
// rasteriser with a cold shader cache. An editor made for this alone renders one frame at start-up,
// unseen (mapped outside the window manager with an empty shape), and goes; the programs it compiled
// stay in Qt's and the driver's shader caches for the editor the user opens.
class EditorRenderRehearsal : public QObject
{
    Q_OBJECT

public:
    // A rehearsal that renders nothing by then ends.
    static constexpr int kDeadlineMs = 10000;

    // Takes the window, which it deletes once it has rendered (or could not). False, with the window
    // already deleted, where it cannot render unseen.
    static bool start(QQuickWindow* window, CrossPlatformManager* platform);

signals:
    void finished();

private:
    EditorRenderRehearsal(QQuickWindow* window, CrossPlatformManager* platform);

    void finish();

    QQuickWindow* m_window;
    CrossPlatformManager* m_platform;
    QTimer m_deadline;
    bool m_done = false;
};
