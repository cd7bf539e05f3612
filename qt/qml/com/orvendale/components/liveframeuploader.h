#pragma once

#include <QImage>
#include <QMutex>
#include <QWaitCondition>

#include <memory>

class QOffscreenSurface;
class QOpenGLExtraFunctions;
class QOpenGLContext;
class QQuickWindow;
class QThread;

// Uploads a frame into a texture of a window's OpenGL share group on a thread of its own, so that a frame
// known before the window's first frame since it was shown (the backdrop's still) is in a texture by
// then instead of being uploaded in it. Frames taken while it shows go into the same texture from the
// window's context, so that the window keeps one. Shared by the item that hands frames in and the node that draws
// them.
class LiveFrameUploader
{
public:
    // GUI thread, once the window's scene graph is initialized; null where the window does not render
    // through OpenGL or no context can share with its own.
    static std::shared_ptr<LiveFrameUploader> create(QQuickWindow* window);
    ~LiveFrameUploader();

    // GUI thread. A frame still waiting for its upload is replaced.
    void upload(const QImage& frame);
    // Any thread: the texture holding the frame, its upload waited for at most timeoutMs; 0 when that
    // frame is not the last one handed in or its upload failed.
    unsigned int textureFor(const QImage& frame, int timeoutMs);
    // Render thread, while the window shows (no upload ahead runs then): uploads the frame into the same
    // texture from the window's context, which is current, and returns it.
    unsigned int uploadHere(QOpenGLExtraFunctions* gl, const QImage& frame);

    // Puts the frame into the texture (made on first use) as it comes; sizes it anew when the frame's
    // size differs from *size. The context is current.
    static void uploadInto(QOpenGLExtraFunctions* gl, const QImage& frame, unsigned int* texture, QSize* size);

private:
    LiveFrameUploader(std::unique_ptr<QOpenGLContext> context, QOffscreenSurface* surface);
    void uploadWaiting();
    void releaseTexture();

    std::unique_ptr<QThread> m_thread;
    // Current on m_thread only.
    std::unique_ptr<QOpenGLContext> m_context;
    QOffscreenSurface* m_surface;
    QMutex m_mutex;
    QWaitCondition m_settled;
    QImage m_waiting;
    qint64 m_wantedKey = 0;
    qint64 m_settledKey = 0;
    unsigned int m_texture = 0;
    QSize m_textureSize;
    bool m_uploaded = false;
};
