#pragma once

#include <QColor>
#include <QDebug>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QString>
#include <QTest>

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

}
