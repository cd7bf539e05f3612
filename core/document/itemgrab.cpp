#include "itemgrab.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QTimer>

namespace ItemGrab {

bool grab(QQuickItem* item, const QSize& targetSize, QObject* context, ReadyCallback ready)
{
    const QSharedPointer<QQuickItemGrabResult> result = item ? item->grabToImage(targetSize) : nullptr;
    QQuickWindow* const window = item ? item->window() : nullptr;
    if (!result || !window)
        return false;
    QQuickItemGrabResult* const grabbed = result.data();
    // The result's own connection holds it; the release runs after the signal that reports it ready.
    const auto release = [result] { QTimer::singleShot(0, [result] {}); };
    const QMetaObject::Connection done = QObject::connect(
        grabbed, &QQuickItemGrabResult::ready, grabbed,
        [guard = QPointer<QObject>(context), ready = std::move(ready), release, grabbed] {
            if (guard)
                ready(grabbed->image());
            release();
        },
        Qt::SingleShotConnection);
    // Never ready once its window is gone: dropping that connection, on the next turn, lets it go.
    QObject::connect(
        window, &QObject::destroyed, grabbed,
        [done] { QTimer::singleShot(0, [done] { QObject::disconnect(done); }); }, Qt::SingleShotConnection);
    return true;
}

}
