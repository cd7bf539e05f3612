#include "runwhenfuturefinished.h"

#include "crossplatformmanager.h"

#include <QFutureWatcher>

void runWhenFutureFinished(CrossPlatformManager* facade, QObject* context, std::function<void()> callback)
{
    const QFuture<void> stop = facade ? facade->engineStopFuture() : QFuture<void>();
    if (!stop.isRunning()) {
        callback();
        return;
    }
    auto* watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context, [watcher, callback = std::move(callback)] {
        watcher->deleteLater();
        callback();
    });
    watcher->setFuture(stop);
}
