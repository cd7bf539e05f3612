/*
 * Turns a window's texture limit into the largest annotation edge treated as drawable, and answers
 * size checks from those two stored numbers. Construction starts from the fallback limit, and
 * queryGPUCapabilities replaces it once the window has a renderer. Both of its outcomes run
 * applySafeSizeRule before emitting maxTextureSizeChanged, so listeners read a matching pair.
 */
#include "gpuinfo.h"

#include "logger.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGui/private/qrhi_p.h>

namespace {

const QString kCategory = QStringLiteral("GPUInfo");

GPUInfo* s_instance = nullptr;

// Truncates to whole pixels: 4096 gives 3276.8 less 100, so 3176. Small limits can fall under
// MinimumSafeSize or even below zero, which safeSizeFor corrects: 1280 gives 924 and becomes 1024.
int unboundedSafeSize(int maxTextureSize)
{
    return int(maxTextureSize * 0.8 - 100.0);
}

QString graphicsApiName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::OpenGL: return QStringLiteral("OpenGL");
    case QSGRendererInterface::Direct3D11: return QStringLiteral("D3D11");
    case QSGRendererInterface::Vulkan: return QStringLiteral("Vulkan");
    case QSGRendererInterface::Metal: return QStringLiteral("Metal");
    default: return QStringLiteral("Unknown");
    }
}

}

GPUInfo::GPUInfo(QObject* parent)
    : QObject(parent)
{
    // Until this runs the safe size is 0, and isSafeSize would refuse every positive size.
    applySafeSizeRule();
    // The first instance stays the recorded one; a later one works but does not replace it.
    if (!s_instance)
        s_instance = this;
}

GPUInfo::~GPUInfo()
{
    // Destroying an instance that is not the recorded one must leave the pointer alone.
    if (s_instance == this)
        s_instance = nullptr;
}

GPUInfo* GPUInfo::instance()
{
    if (!s_instance)
        s_instance = new GPUInfo;
    return s_instance;
}

int GPUInfo::safeSizeFor(int maxTextureSize)
{
    return qMax(MinimumSafeSize, unboundedSafeSize(maxTextureSize));
}

void GPUInfo::applySafeSizeRule()
{
    if (unboundedSafeSize(m_maxTextureSize) < MinimumSafeSize)
        KLOG_WARN(kCategory, QStringLiteral("Calculated safe size too small, using minimum: %1").arg(MinimumSafeSize));
    m_safeAnnotationSize = safeSizeFor(m_maxTextureSize);
    KLOG_INFO(kCategory, QStringLiteral("Safe annotation size set to: %1 px").arg(m_safeAnnotationSize));
}

// Returns false so that a failed query can end with this one call. The reason must contain %1,
// which receives the fallback size.
bool GPUInfo::useFallback(const QString& reason)
{
    KLOG_WARN(kCategory, reason.arg(FallbackTextureSize));
    m_maxTextureSize = FallbackTextureSize;
    applySafeSizeRule();
    emit maxTextureSizeChanged();
    return false;
}

bool GPUInfo::queryGPUCapabilities(QObject* window)
{
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow)
        return useFallback(QStringLiteral("No QQuickWindow available, using fallback texture size: %1"));
    QSGRendererInterface* renderer = quickWindow->rendererInterface();
    if (!renderer)
        return useFallback(QStringLiteral("No renderer interface available, using fallback texture size: %1"));
    auto* rhi = static_cast<QRhi*>(renderer->getResource(quickWindow, QSGRendererInterface::RhiResource));
    if (!rhi)
        return useFallback(QStringLiteral("No RHI available, using fallback texture size: %1"));

    const int limit = rhi->resourceLimit(QRhi::TextureSizeMax);
    if (limit < 1)
        return useFallback(QStringLiteral("Invalid RHI TextureSizeMax query result, using fallback: %1"));

    // No step below can fall back any more, so limit, API and device name are stored together,
    // ahead of the one signal that all four properties share.
    m_maxTextureSize = limit;
    m_graphicsApi = graphicsApiName(renderer->graphicsApi());
    m_deviceName = QString::fromUtf8(rhi->driverInfo().deviceName);
    KLOG_INFO(kCategory, QStringLiteral("Detected GPU max texture size: %1 px via %2 (%3)")
                             .arg(QString::number(m_maxTextureSize), m_graphicsApi, m_deviceName));
    applySafeSizeRule();
    emit maxTextureSizeChanged();
    return true;
}

int GPUInfo::logicalMaxTextureSize(double devicePixelRatio) const
{
    // A zero, negative or NaN ratio counts as 1. A limit of 4096 at ratio 1.5 gives 2730 logical
    // pixels.
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    return int(m_maxTextureSize / ratio);
}

bool GPUInfo::isSafeSize(double width, double height) const
{
    return width <= m_safeAnnotationSize && height <= m_safeAnnotationSize;
}

QRectF GPUInfo::clampToSafeSize(const QRectF& rect) const
{
    const double safe = m_safeAnnotationSize;
    if (safe >= rect.width() && safe >= rect.height())
        return rect;
    const double widthFactor = safe < rect.width() ? safe / rect.width() : 1.0;
    const double heightFactor = safe < rect.height() ? safe / rect.height() : 1.0;
    // The smaller factor fits both edges: with a safe size of 3176, a rectangle of 6352 x 1000 has
    // factors 0.5 and 1 and becomes 3176 x 500.
    const double factor = qMin(widthFactor, heightFactor);
    const QRectF clamped(rect.topLeft(), rect.size() * factor);
    KLOG_WARN(kCategory, QStringLiteral("Clamped annotation from %1x%2 to %3x%4")
                             .arg(QString::number(rect.width()), QString::number(rect.height()),
                                  QString::number(clamped.width()), QString::number(clamped.height())));
    return clamped;
}
