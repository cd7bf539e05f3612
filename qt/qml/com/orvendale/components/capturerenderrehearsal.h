#pragma once

#include <QMutex>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QWaitCondition>

class CrossPlatformManager;

// Renders the capture overlay's window once before its first show, where nobody sees it: mapped with an
// empty shape, the item draws a full-size opaque frame the way the live backdrop draws the desktop, then
// a frame without it, and the window is unmapped again. The software rasterizer then has that drawing's
// code and the window's buffers ready, so the first show costs what a later one does. Nothing else of
// the overlay runs. A show that comes first ends it at once: any frame of it still in flight is waited
// for before the window can be seen.
class CaptureRenderRehearsal : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* platform READ platform WRITE setPlatform NOTIFY platformChanged)
    Q_PROPERTY(bool rehearsing READ isRehearsing NOTIFY rehearsingChanged)

public:
    explicit CaptureRenderRehearsal(QQuickItem* parent = nullptr);
    ~CaptureRenderRehearsal() override;

    QObject* platform() const;
    void setPlatform(QObject* platform);
    bool isRehearsing() const;

    // Starts the rehearsal; false, and nothing done, unless the window has never been shown or exposed
    // and can be mapped unseen.
    Q_INVOKABLE bool rehearse();

signals:
    void platformChanged();
    void rehearsingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    enum class Stage { Idle, Drawing, Clearing, Done };

    void frameSwapped();
    void advance();
    void windowShown();
    void finish();

    QPointer<CrossPlatformManager> m_platform;
    QPointer<QQuickWindow> m_window;
    Stage m_stage = Stage::Idle;
    QTimer m_deadline;
    QList<QMetaObject::Connection> m_connections;
    // Between the GUI thread and the render thread: the stage of the last frame synchronized and of the
    // last one swapped.
    QMutex m_frameMutex;
    QWaitCondition m_frameSwapped;
    Stage m_syncedStage = Stage::Idle;
    Stage m_swappedStage = Stage::Idle;
    bool m_drawnFrameInFlight = false;
};
