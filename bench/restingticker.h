#pragma once

// The floor of the benchmarks that time a window's animations: the same window at rest, redrawn every
// frame at the pace its animations are drawn at, by a 1 px item animated out of sight.
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

#include <memory>

namespace RestingTicker {

// The item animates until it is dropped; null, with the fault on stderr, when it could not be made.
inline std::unique_ptr<QQuickItem> start(QQuickWindow* window)
{
    QQmlComponent ticker(qmlEngine(window));
    ticker.setData("import QtQuick\nRectangle { x: -10; width: 1; height: 1\n"
                   "NumberAnimation on y { from: 0; to: 100; duration: 1000; loops: Animation.Infinite } }\n",
                   QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(ticker.create(qmlContext(window))));
    if (item == nullptr) {
        QTextStream(stderr) << ticker.errorString() << "\n";
        return nullptr;
    }
    item->setParentItem(window->contentItem());
    return item;
}

}
