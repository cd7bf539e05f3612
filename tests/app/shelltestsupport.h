#pragma once

#include "uitestsupport.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "recordinganalytics.h"
#include "windowmanager.h"

#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// A window manager on a UI engine of its own, with a recording analytics service and a platform
// facade without backends, as the composition root would wire it.
struct ShellFixture
{
    ShellFixture()
        : engine(UiTest::makeEngine())
        , platform(CrossPlatformManager::PlatformObjects{})
    {
        Logger::s_logLevel = Logger::Debug;
        manager = std::make_unique<WindowManager>();
        manager->setPlatformManager(&platform);
        manager->setEngine(engine.get());
        manager->setAnalyticsService(&analytics);
        engine->rootContext()->setContextProperty(QStringLiteral("windowManager"), manager.get());
        qApp->installEventFilter(manager.get());
    }

    ~ShellFixture()
    {
        qApp->removeEventFilter(manager.get());
        // Roots the manager created have no parent; the test's are children of the engine. Deleting a root
        // deletes the windows it owns, which may come later in the list.
        QList<QPointer<QWindow>> windows;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            windows.append(window);
        for (const QPointer<QWindow>& window : windows) {
            if (window && window->parent() == nullptr && window->QObject::parent() == nullptr)
                delete window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The facade as the UI's platformManager, as the composition root hands it over; without it the windows
    // that read the platform take their fallbacks.
    void exposePlatform() { engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), &platform); }

    // A root made from a UI file of the module, owned by the engine, as the composition root loads it.
    QObject* load(const QString& path)
    {
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/") + path));
        QObject* root = component.create();
        if (root == nullptr)
            qWarning().noquote() << component.errorString();
        else
            root->setParent(engine.get());
        return root;
    }

    QObject* registerRoot(WindowManager::WindowType type, const QString& path)
    {
        QObject* root = load(path);
        manager->setWindowRoot(type, root);
        roots.insert(type, root);
        return root;
    }

    // The root this fixture registered for a type.
    QObject* registeredRoot(WindowManager::WindowType type) const
    {
        return roots.value(type, nullptr);
    }

    // Messages of the window manager, without their time stamp ("INFO ] [WindowManager] ...").
    QStringList managerLines() const
    {
        QStringList found;
        for (const QString& line : log.linesOf(QStringLiteral("WindowManager")))
            found.append(line.section(QStringLiteral("] "), 2));
        return found;
    }

    int managerLineCount(const QString& message) const
    {
        return int(managerLines().count(message));
    }

    static void flushDeletes()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The last top-level window of that title, or null.
    static QWindow* windowTitled(const QString& title)
    {
        QWindow* found = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            found = window->title() == title ? window : found;
        return found;
    }

    static int windowsTitled(const QString& title)
    {
        int count = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            count += window->title() == title ? 1 : 0;
        return count;
    }

    // The last top-level window of that object name (the program's own name for the window), or null.
    static QWindow* windowNamed(const QString& name)
    {
        QWindow* found = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            found = window->objectName() == name ? window : found;
        return found;
    }

    static int windowsNamed(const QString& name)
    {
        int count = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            count += window->objectName() == name ? 1 : 0;
        return count;
    }

    UiTest::LogCollector log;
    std::unique_ptr<QQmlEngine> engine;
    CrossPlatformManager platform;
    RecordingAnalytics analytics;
    std::unique_ptr<WindowManager> manager;
    QMap<WindowManager::WindowType, QObject*> roots;
};

inline QWindow* asWindow(QObject* root)
{
    return qobject_cast<QWindow*>(root);
}

// The item of that name in the visual tree below the item.
inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (item == nullptr || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A click at the centre of a named item of a window.
inline bool clickItem(QWindow* window, const QString& name)
{
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    QQuickItem* item = quickWindow ? findItem(quickWindow->contentItem(), name) : nullptr;
    if (item == nullptr)
        return false;
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return true;
}
