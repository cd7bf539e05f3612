#include "crossplatformmanager.h"

#include "logger.h"
#include "platformcaptureengine.h"

namespace {
const QString kCategory = QStringLiteral("CrossPlatformManager");
}

CrossPlatformManager::CrossPlatformManager(PlatformCaptureEngine* captureEngine, QObject* parent)
    : QObject(parent)
    , m_captureEngine(captureEngine)
{
    if (!m_captureEngine)
        return;
    m_captureEngine->setParent(this);
    connect(m_captureEngine, &PlatformCaptureEngine::captureCompleted, this, &CrossPlatformManager::captureCompleted);
    connect(m_captureEngine, &PlatformCaptureEngine::captureError, this, &CrossPlatformManager::captureError);
}

CrossPlatformManager::~CrossPlatformManager() = default;

PlatformCaptureEngine* CrossPlatformManager::getCaptureEngine() const
{
    return m_captureEngine;
}

bool CrossPlatformManager::hasEngine() const
{
    if (m_captureEngine)
        return true;
    KLOG_ERROR(kCategory, QStringLiteral("No capture engine available"));
    return false;
}

QImage CrossPlatformManager::captureScreen(int screenIndex)
{
    return hasEngine() ? m_captureEngine->captureScreen(screenIndex) : QImage();
}

QImage CrossPlatformManager::captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow)
{
    return hasEngine() ? m_captureEngine->captureArea(rect, useWindowList, belowWindow) : QImage();
}

QImage CrossPlatformManager::captureFrameImage()
{
    return m_captureEngine ? m_captureEngine->captureFrameImage() : QImage();
}

QImage CrossPlatformManager::latestFrameImage()
{
    return m_captureEngine ? m_captureEngine->getLatestFrame() : QImage();
}

void CrossPlatformManager::prepareCaptureForScreen(int screenIndex)
{
    if (hasEngine())
        m_captureEngine->prepareForScreen(screenIndex);
}

void CrossPlatformManager::stopCapture()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Stopping capture stream"));
    if (hasEngine())
        m_captureEngine->stopCapture();
}

void CrossPlatformManager::invalidateCachedFrame()
{
    if (m_captureEngine)
        m_captureEngine->invalidateCachedFrame();
}

QFuture<void> CrossPlatformManager::engineStopFuture() const
{
    return m_engineStopFuture;
}

void CrossPlatformManager::setEngineStopFuture(const QFuture<void>& future)
{
    m_engineStopFuture = future;
}
