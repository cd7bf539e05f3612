/*
 * Closes the documents through their manager, flushes their deferred deletions and then waits for
 * the capture models' background work.
 */
#include "quitcleanup.h"

#include "capturemodel.h"
#include "document.h"
#include "documentmanager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>

void QuitCleanup::closeDocumentsAndWait(DocumentManager* documentManager)
{
    QList<QPointer<Document>> snapshot;
    // Guarded pointers, since closing may already destroy some of the documents; those read as
    // null below.
    for (Document* document : documentManager->documents())
        snapshot.append(document);
    documentManager->closeAllDocuments();
    for (const QPointer<Document>& document : snapshot) {
        if (document)
            QCoreApplication::sendPostedEvents(document, QEvent::DeferredDelete);
    }
    CaptureModel::waitForBackgroundWork();
}
