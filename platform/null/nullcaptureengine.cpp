/*
 * Answers the whole capture interface without ever touching a screen. The four explicit grabs go
 * through refuse(), which reports the stored reason and returns a null image, while queries and
 * frame reads return empty values with no signal. No call changes any state, so the calls may come
 * in any order.
 */
#include "null/nullcaptureengine.h"

NullCaptureEngine::NullCaptureEngine(const QString& reason, QObject* parent)
    : PlatformCaptureEngine(parent)
    , m_reason(reason)
{
}

QString NullCaptureEngine::reason() const
{
    return m_reason;
}

QImage NullCaptureEngine::refuse()
{
    // With a direct connection the error handler runs before the caller receives its null image.
    emit captureError(m_reason);
    return {};
}

QImage NullCaptureEngine::captureScreen(int)
{
    return refuse();
}

QImage NullCaptureEngine::captureWindow(qint64)
{
    return refuse();
}

QImage NullCaptureEngine::captureArea(const QRect&, bool, QWindow*)
{
    return refuse();
}

QImage NullCaptureEngine::captureDesktop(int)
{
    return refuse();
}

CaptureCapabilities NullCaptureEngine::getCapabilities() const
{
    CaptureCapabilities capabilities;
    // The other capabilities keep the defaults of CaptureCapabilities.
    capabilities.requiresPermission = true;
    return capabilities;
}

QList<WindowInfo> NullCaptureEngine::listWindows()
{
    return {};
}

WindowInfo NullCaptureEngine::getWindowAtPoint(const QPoint&)
{
    return {};
}

QList<QRect> NullCaptureEngine::getVisibleRegion(qint64)
{
    return {};
}

bool NullCaptureEngine::switchToScreen(int)
{
    return false;
}

int NullCaptureEngine::currentScreen() const
{
    // No screen has a negative index, so this cannot be mistaken for the first screen, 0.
    return -1;
}

void NullCaptureEngine::prepareForScreen(int) {}

void NullCaptureEngine::stopCapture() {}

void NullCaptureEngine::warmupStream() {}

void NullCaptureEngine::invalidateCachedFrame() {}

// The capture thread asks for frames on every tick: these stay silent.
QImage NullCaptureEngine::getLatestFrame()
{
    return {};
}

QImage NullCaptureEngine::captureFrameImage()
{
    return {};
}

QImage NullCaptureEngine::latestFrameThumbnail(int)
{
    return {};
}

void NullCaptureEngine::setPreviewCallback(PreviewCallback, int, float) {}

void NullCaptureEngine::clearPreviewCallback() {}

void NullCaptureEngine::probeScreenRecordingPermission() {}
