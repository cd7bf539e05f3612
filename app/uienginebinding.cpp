#include "uienginebinding.h"

#include "crossplatformmanager.h"
#include "documentmanager.h"
#include "exportmanager.h"
#include "gpuinfo.h"
#include "logger.h"

#include <QQmlApplicationEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QUrl>

namespace {

const QString kCategory = QStringLiteral("Main");

void keepOnAllDesktops(QWindow* window, CrossPlatformManager* platform)
{
    platform->setWindowJoinsAllSpaces(window, true);
    platform->setWindowNonActivating(window, true);
}

// Mapping a window rewrites its state list on X11, so it joins all desktops again each time it is
// first exposed after being shown.
class ShownOnAllDesktops : public QObject
{
public:
    ShownOnAllDesktops(QWindow* window, CrossPlatformManager* platform)
        : QObject(window)
        , m_window(window)
        , m_platform(platform)
    {
        connect(window, &QWindow::visibleChanged, this, [this](bool visible) { m_pending = visible; });
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_pending && watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_pending = false;
            // After the exposure has started the first frame, not before it.
            QMetaObject::invokeMethod(this, [this] { m_platform->setWindowJoinsAllSpaces(m_window, true); },
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWindow* m_window;
    CrossPlatformManager* m_platform;
    bool m_pending = false;
};

// The overlay draws flat layers in stacking order and clips to rectangles only, so it needs neither
// buffer; a software rasterizer fills a full-screen layer several times faster without them. A
// single-sample surface lets its backdrop be copied into the framebuffer instead of drawn.
void drawFlatLayersOnly(QWindow* window)
{
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (quickWindow == nullptr)
        return;
    QSurfaceFormat format = window->requestedFormat();
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSamples(0);
    window->setFormat(format);
    QQuickGraphicsConfiguration configuration = quickWindow->graphicsConfiguration();
    configuration.setDepthBufferFor2D(false);
    quickWindow->setGraphicsConfiguration(configuration);
}

}

QObject* UiEngineBinding::loadRootObject(QQmlApplicationEngine* engine, const QString& url)
{
    const qsizetype before = engine->rootObjects().size();
    engine->load(QUrl(url));
    const QList<QObject*> roots = engine->rootObjects();
    return roots.size() > before ? roots.last() : nullptr;
}

bool UiEngineBinding::connectExportManager(QQmlEngine* engine, DocumentManager* documentManager)
{
    const int typeId = qmlTypeId("com.orvendale.export", 1, 0, "ExportManager");
    if (typeId < 0)
        return false;
    auto* exportManager = qobject_cast<ExportManager*>(engine->singletonInstance<QObject*>(typeId));
    if (exportManager == nullptr)
        return false;
    documentManager->setExportManager(exportManager);
    KLOG_DEBUG(kCategory, QStringLiteral("ExportManager connected to DocumentManager for busy state tracking"));
    return true;
}

void UiEngineBinding::prepareCaptureOverlay(QWindow* window, CrossPlatformManager* platform)
{
    QObject::connect(window, &QWindow::visibleChanged, window, [window, platform](bool visible) {
        if (!visible) {
            platform->scheduleStillRefresh();
            return;
        }
        platform->cancelStillRefresh();
        KLOG_DEBUG(kCategory, QStringLiteral("Capture overlay placement (visibleChanged, raw): %1")
                                  .arg(platform->describeWindowPlacement(window)));
        platform->excludeWindowFromCapture(window);
        platform->setWindowHidesOnDeactivate(window, false);
        platform->setWindowMovable(window, false);
        // The window's own visibility handler runs once it has mapped: what must see the screen without
        // it happens here.
        QMetaObject::invokeMethod(window, "prepareBackdrop", Qt::DirectConnection);
    }, Qt::DirectConnection);

    // The overlay stays above other windows once shown. Raising the flag only then would make Qt's xcb
    // replace the native window at the first map, losing what is set on it below and on showing.
    window->setFlag(Qt::WindowStaysOnTopHint);
    drawFlatLayersOnly(window);
    window->create();
    keepOnAllDesktops(window, platform);
    new ShownOnAllDesktops(window, platform);
    platform->setWindowAboveFullScreenWindows(window, true);
    platform->setWindowMappedWhileHidden(window, true);

    QObject::connect(platform, &CrossPlatformManager::nativeWindowRecreated, window, [window, platform](QWindow* recreated) {
        if (recreated == window)
            keepOnAllDesktops(window, platform);
    });

    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) {
        // Emitted on the render thread: the query runs on the GUI thread, where the limit is published.
        QObject::connect(quickWindow, &QQuickWindow::sceneGraphInitialized, quickWindow, [quickWindow] {
            GPUInfo::instance()->queryGPUCapabilities(quickWindow);
        }, Qt::SingleShotConnection);
    }
}
