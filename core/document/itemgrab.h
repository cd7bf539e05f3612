#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>

class QQuickItem;

// Grabs a Qt Quick item into an image and hands it to a callback on the GUI thread, unless the
// context object is gone by then. The scene graph renders into a grab result straight from its render
// thread while the GUI thread runs on, so a result deleted by whoever asked for it can be freed in
// the middle of that render. Here the result keeps itself alive until it is ready (or its window
// goes, which stops that window's rendering) and is let go on a later turn of the event loop.
namespace ItemGrab {

using ReadyCallback = std::function<void(const QImage&)>;

// False when the item cannot be grabbed (no window, nothing to render); the callback is not called then.
bool grab(QQuickItem* item, const QSize& targetSize, QObject* context, ReadyCallback ready);

}
