#pragma once

#include <QFuture>

class QThreadPool;

// The threads a document's save runs on and fans its work out on. They stay alive between saves: a save
// after a pause finds them waiting instead of starting them one after another while its work queues. Made
// with all its threads on the first call; when the application object goes away it waits for the saves in
// flight, then joins its threads.
class DocumentSavePool
{
public:
    // Any thread.
    static QThreadPool* instance();
    // Waits until the saves in flight are done, then ends the threads; a later instance() makes a new pool.
    // Saves start on the GUI thread, which is the one that calls this.
    static void shutDown();
    // Waits for work run on the pool; a pool thread waiting here leaves its place to that work meanwhile,
    // as the work it waits for may still be queued behind it.
    static void waitFor(QFuture<void> future);
};
