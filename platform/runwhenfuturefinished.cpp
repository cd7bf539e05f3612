#include "runwhenfuturefinished.h"

#include "crossplatformmanager.h"

#include <QFutureWatcher>
#include <QPointer>

void runWhenFutureFinished(CrossPlatformManager* facade, QObject* context, std::function<void()> callback)
{
    const QFuture<void> stop = facade ? facade->engineStopFuture() : QFuture<void>();
    if (!stop.isRunning()) {
        callback();
        return;
    }
    auto* watcher = new QFutureWatcher<void>(context);
    // A newer stop may have started while this one ran: look again once it has finished.
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context,
                     [owner = QPointer<CrossPlatformManager>(facade), context, watcher, callback] {
                         watcher->deleteLater();
                         runWhenFutureFinished(owner, context, callback);
                     });
    watcher->setFuture(stop);
}
