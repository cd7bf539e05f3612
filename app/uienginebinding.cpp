#include "uienginebinding.h"

#include "crossplatformmanager.h"
#include "documentmanager.h"
#include "exportmanager.h"
#include "gpuinfo.h"
#include "logger.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

namespace {

const QString kCategory = QStringLiteral("Main");

void keepOnAllDesktops(QWindow* window, CrossPlatformManager* platform)
{
    platform->setWindowJoinsAllSpaces(window, true);
    platform->setWindowNonActivating(window, true);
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
        if (!visible)
            return;
        KLOG_DEBUG(kCategory, QStringLiteral("Capture overlay placement (visibleChanged, raw): %1")
                                  .arg(platform->describeWindowPlacement(window)));
        platform->excludeWindowFromCapture(window);
        platform->setWindowHidesOnDeactivate(window, false);
        platform->setWindowMovable(window, false);
    }, Qt::DirectConnection);

    window->create();
    keepOnAllDesktops(window, platform);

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
