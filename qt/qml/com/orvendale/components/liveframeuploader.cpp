/*
 * Uploads frames ahead of drawing, on a worker thread whose OpenGL context shares textures with
 * the window's. upload stores the newest frame and queues uploadWaiting on the worker; textureFor
 * lets the drawing side wait for that frame, matched by its cache key, and uploadHere fills the
 * same texture from the caller's context instead. Both kinds of upload write the texture with
 * m_mutex held.
 */
#include "liveframeuploader.h"

#include "liveframeblitnode.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

namespace {

// Formats stored as 32-bit 0xAARRGGBB words, which BGRA with reversed 8-bit components reads as they are.
bool isArgbWords(QImage::Format format)
{
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32;
}

}

std::shared_ptr<LiveFrameUploader> LiveFrameUploader::create(QQuickWindow* window)
{
    if (window == nullptr || !LiveFrameBlitNode::canDrawIn(window))
        return {};
    auto* shared = static_cast<QOpenGLContext*>(
        window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource));
    if (shared == nullptr)
        return {};
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(shared->format());
    context->setShareContext(shared);
    // Creation can succeed without sharing, and the window's context could not see textures made
    // in such a context.
    if (!context->create() || context->shareContext() != shared)
        return {};
    auto* surface = new QOffscreenSurface;
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid()) {
        delete surface;
        return {};
    }
    return std::shared_ptr<LiveFrameUploader>(new LiveFrameUploader(std::move(context), surface));
}

LiveFrameUploader::LiveFrameUploader(std::unique_ptr<QOpenGLContext> context, QOffscreenSurface* surface)
    : m_thread(std::make_unique<QThread>())
    , m_context(std::move(context))
    , m_surface(surface)
{
    m_thread->setObjectName(QStringLiteral("LiveFrameUploader"));
    // From here on, calls queued on the context object run in the worker's event loop.
    m_context->moveToThread(m_thread.get());
    m_thread->start();
}

LiveFrameUploader::~LiveFrameUploader()
{
    // After every upload handed in; the context comes back to this thread to be destroyed here.
    QThread* here = QThread::currentThread();
    // Queued behind the earlier uploads, so they run first. An object can be pushed to another
    // thread just from its own, so the worker does the move. The last reference must not be
    // dropped on the worker, where this blocking call would deadlock.
    QMetaObject::invokeMethod(m_context.get(), [this, here] {
        releaseTexture();
        m_context->moveToThread(here);
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_context.reset();
    // The surface still belongs to the thread that created it, so it is destroyed there, whichever
    // thread runs this destructor.
    m_surface->deleteLater();
}

void LiveFrameUploader::upload(const QImage& frame)
{
    {
        QMutexLocker locker(&m_mutex);
        // This replaces an image the worker has not taken yet. If A and B arrive before it wakes,
        // the first queued call uploads B and the second finds a null image and returns.
        m_waiting = frame;
        m_wantedKey = frame.cacheKey();
    }
    QMetaObject::invokeMethod(m_context.get(), [this] { uploadWaiting(); }, Qt::QueuedConnection);
}

unsigned int LiveFrameUploader::textureFor(const QImage& frame, int timeoutMs)
{
    QMutexLocker locker(&m_mutex);
    const qint64 key = frame.cacheKey();
    if (frame.isNull() || key != m_wantedKey)
        return 0;
    const QDeadlineTimer deadline(timeoutMs);
    // The loop outlasts spurious wakes and the settling of an older frame; the deadline is fixed
    // beforehand, so such wakes do not lengthen the wait.
    while (m_settledKey != key) {
        if (!m_settled.wait(&m_mutex, deadline))
            return 0;
    }
    return m_uploaded ? m_texture : 0;
}

unsigned int LiveFrameUploader::uploadHere(QOpenGLExtraFunctions* gl, const QImage& frame)
{
    QMutexLocker locker(&m_mutex);
    // What was uploaded ahead is gone from the texture.
    m_wantedKey = 0;
    uploadInto(gl, frame, &m_texture, &m_textureSize);
    return m_texture;
}

void LiveFrameUploader::uploadInto(QOpenGLExtraFunctions* gl, const QImage& image, unsigned int* texture, QSize* size)
{
    // This copy shares the caller's pixels, and a conversion changes the copy alone.
    QImage frame = image;
    if (!isArgbWords(frame.format()))
        frame.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (*texture == 0) {
        gl->glGenTextures(1, texture);
        gl->glBindTexture(GL_TEXTURE_2D, *texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    gl->glBindTexture(GL_TEXTURE_2D, *texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length counts pixels of 4 bytes. Rows of 7744 bytes for 1920 pixels give 1936, so
    // OpenGL skips the 16 pixels of padding.
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, int(frame.bytesPerLine() / 4));
    if (frame.size() != *size) {
        // Unsized, so that the driver keeps the frame's own byte order and uploads by plain copies.
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width(), frame.height(), 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, frame.constBits());
        *size = frame.size();
    } else {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width(), frame.height(), GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, frame.constBits());
    }
    // A row length left in place would skew later uploads in this context that count on the
    // default of 0.
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void LiveFrameUploader::uploadWaiting()
{
    QImage frame;
    {
        QMutexLocker locker(&m_mutex);
        frame = std::exchange(m_waiting, QImage());
    }
    if (frame.isNull())
        return;
    const bool current = m_context->makeCurrent(m_surface);
    // Held through the upload, so that uploadHere cannot write the same texture meanwhile.
    QMutexLocker locker(&m_mutex);
    if (current) {
        QOpenGLExtraFunctions* gl = m_context->extraFunctions();
        uploadInto(gl, frame, &m_texture, &m_textureSize);
        // The window's context reads the texture next: the upload must be complete, not queued.
        gl->glFinish();
        m_context->doneCurrent();
    }
    // A failed makeCurrent settles the frame too, so a waiting textureFor returns 0 without
    // sitting out its timeout.
    m_settledKey = frame.cacheKey();
    m_uploaded = current;
    m_settled.wakeAll();
}

void LiveFrameUploader::releaseTexture()
{
    if (m_texture == 0 || !m_context->makeCurrent(m_surface))
        return;
    m_context->extraFunctions()->glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_context->doneCurrent();
}
