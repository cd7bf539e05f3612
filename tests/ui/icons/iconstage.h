#pragma once

#include "uisurfaceformat.h"
#include "uitestsupport.h"

#include <QColor>
#include <QDebug>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <functional>
#include <memory>

// A white stage to draw icons on, and the icon and its pixels as the GPU draws them.
namespace IconStage {

// Any ink on the white stage.
inline bool inked(QRgb pixel)
{
    return qRed(pixel) < 250 || qGreen(pixel) < 250 || qBlue(pixel) < 250;
}

inline bool solidRed(QRgb pixel)
{
    return qRed(pixel) > 215 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

// How much of a pixel red ink of alpha `alpha` covers, on white.
inline double redCover(QRgb pixel, double alpha = 1)
{
    return (255 - qGreen(pixel)) / (255.0 * alpha);
}

inline QString describe(QRgb pixel)
{
    return QColor(pixel).name();
}

// A shown white window to put stages on; the caller checks that it draws with OpenGL.
inline std::unique_ptr<QQuickWindow> makeWindow(QSize size)
{
    auto window = std::make_unique<QQuickWindow>();
    window->setColor(Qt::white);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    return window;
}

// What an icon render test draws with: a private configuration, an engine, and a shown white window drawing
// with OpenGL on the program's 4-sample surface.
struct RenderSetup
{
    QTemporaryDir config;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* stage = nullptr;

    // From initTestCase; `configure` changes settings before the engine reads them.
    void start(QSize windowSize, const std::function<void()>& configure = {})
    {
        QVERIFY(UiTest::usePrivateConfig(config));
        if (configure)
            configure();
        // Before the window exists, as at the program's start-up.
        applyUiSurfaceFormat();
        engine = UiTest::makeEngine();
        window = makeWindow(windowSize);
        QVERIFY(window);
        QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        QCOMPARE(window->format().samples(), 4);
    }

    // The icon at `url` drawn at `size` in `colour` (its own when invalid), `margin` inside a new white stage
    // that replaces the last one; null when it does not load.
    QQuickItem* showIcon(const QUrl& url, QSizeF size, const QColor& colour, int margin);

    // Deletes the stage and what is on it.
    void dropStage()
    {
        delete stage;
        stage = nullptr;
    }
};

// A white rectangle of the given size on the page; deleting it deletes what is loaded onto it.
inline QQuickItem* make(QQmlEngine& engine, QQuickItem* page, QSize size)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { color: \"white\" }\n", QUrl(QStringLiteral("qrc:/uitest/Stage.qml")));
    auto* stage = qobject_cast<QQuickItem*>(component.create());
    stage->setParentItem(page);
    stage->setSize(size);
    return stage;
}

// An object created from QML text or a URL, owned by and shown on parent; null when it does not load.
inline QQuickItem* load(QQmlEngine& engine, const QUrl& url, QQuickItem* parent, const QByteArray& qml = {})
{
    QQmlComponent component(&engine);
    if (qml.isEmpty())
        component.loadUrl(url);
    else
        component.setData(qml, url);
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    item->setParent(parent);
    item->setParentItem(parent);
    return item;
}

// The item as the scene graph draws it, multisampling included; null on time-out.
inline QImage grab(QQuickItem* item)
{
    const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result)
        return {};
    QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
    if (!ready.wait(10000))
        return {};
    return result->image().convertToFormat(QImage::Format_RGB32);
}

inline QQuickItem* RenderSetup::showIcon(const QUrl& url, QSizeF size, const QColor& colour, int margin)
{
    dropStage();
    stage = make(*engine, window->contentItem(), QSize(qCeil(size.width()) + 2 * margin, qCeil(size.height()) + 2 * margin));
    QQuickItem* icon = load(*engine, url, stage);
    if (!icon)
        return nullptr;
    icon->setPosition(QPointF(margin, margin));
    icon->setSize(size);
    if (colour.isValid())
        icon->setProperty("color", colour);
    return icon;
}

}
