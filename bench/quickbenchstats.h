#pragma once

#include "uisurfaceformat.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <algorithm>
#include <memory>

// What the Qt Quick benchmarks share: their windows' surface, showing a scene, waiting for frames and the
// summary of their timings.
namespace QuickBench {

struct Stats
{
    double median = 0;
    double p95 = 0;
};

inline Stats statsOf(QList<double> values)
{
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values.at(qMin(values.size() - 1, qsizetype(q * (values.size() - 1) + 0.5))); };
    return {at(0.5), at(0.95)};
}

// The program's surface format with vertical sync off, before the application object exists.
inline void useSurfaceWithoutVsync()
{
    applyUiSurfaceFormat();
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
}

// Asks the window for a frame and returns once one has been swapped.
inline void waitForFrame(QQuickWindow* window)
{
    QEventLoop loop;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit,
                                             Qt::QueuedConnection);
    window->update();
    loop.exec();
    QObject::disconnect(connection);
}

// Frame intervals in milliseconds, each frame asked for as soon as the last one was shown.
inline QList<double> frameIntervals(QQuickWindow* window, int frames)
{
    QList<double> intervals;
    QElapsedTimer timer;
    QEventLoop loop;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (timer.isValid())
            intervals.append(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        if (intervals.size() >= frames) {
            loop.quit();
            return;
        }
        window->update();
    }, Qt::QueuedConnection);
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    return intervals;
}

inline void settle(QQuickWindow* window, int frames)
{
    for (int i = 0; i < frames; ++i)
        waitForFrame(window);
}

// A scene given inline, its window shown and drawn once with OpenGL; the root owns the window.
struct ShownScene
{
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
    // Why there is no window to measure; empty when there is one.
    QString failure;
};

inline ShownScene showScene(QQmlEngine& engine, const char* scene, const QUrl& url)
{
    ShownScene shown;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(scene, url);
    shown.root.reset(component.create());
    shown.window = qobject_cast<QQuickWindow*>(shown.root.get());
    if (shown.window == nullptr) {
        shown.failure = component.errorString();
        return shown;
    }
    shown.window->show();
    waitForFrame(shown.window);
    if (shown.window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        shown.failure = QStringLiteral("the scene does not render with OpenGL");
        shown.window = nullptr;
    }
    return shown;
}

}
