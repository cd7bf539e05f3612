#include "documentsavepool.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

#include <latch>
#include <memory>

namespace {

// Room for the save's deepest recursion, a section's CBOR at its deepest, several times over.
constexpr uint kStackSize = 1024 * 1024;

QBasicMutex s_mutex;
QThreadPool* s_pool = nullptr;

// Each start is held until every thread runs, so that no thread done with its start takes the next one.
void startEveryThread(QThreadPool* pool)
{
    const int count = pool->maxThreadCount();
    auto running = std::make_shared<std::latch>(count);
    for (int i = 0; i < count; ++i)
        pool->start([running] { running->arrive_and_wait(); });
}

}

QThreadPool* DocumentSavePool::instance()
{
    const QMutexLocker locker(&s_mutex);
    if (!s_pool) {
        s_pool = new QThreadPool;
        s_pool->setObjectName(QStringLiteral("DocumentSavePool"));
        s_pool->setMaxThreadCount(QThreadPool::globalInstance()->maxThreadCount());
        s_pool->setExpiryTimeout(-1);
        s_pool->setStackSize(kStackSize);
        startEveryThread(s_pool);
        qAddPostRoutine(shutDown);
    }
    return s_pool;
}

void DocumentSavePool::shutDown()
{
    QThreadPool* pool = nullptr;
    {
        const QMutexLocker locker(&s_mutex);
        pool = s_pool;
    }
    if (!pool)
        return;
    // The saves' own tasks still reach instance() while this waits.
    pool->waitForDone();
    {
        const QMutexLocker locker(&s_mutex);
        s_pool = nullptr;
    }
    delete pool;
}

void DocumentSavePool::waitFor(QFuture<void> future)
{
    QThreadPool* pool = instance();
    pool->releaseThread();
    future.waitForFinished();
    pool->reserveThread();
}
