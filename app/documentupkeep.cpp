/*
 * Applies history deletions and export setting changes to the open documents, walking the document
 * manager's list in both cases.
 */
#include "documentupkeep.h"

#include "capturehistoryimageprovider.h"
#include "document.h"
#include "documentmanager.h"
#include "exportcache.h"
#include "normalizedabsolutepath.h"
#include "windowmanager.h"

void DocumentUpkeep::captureDeleted(const QString& path, CaptureHistoryImageProvider* thumbnails,
                                    DocumentManager* documents, const WindowManager* windows)
{
    thumbnails->clearPendingThumbnail(path);
    thumbnails->purge(path);
    // A list of its own keeps the loop valid while closeDocument changes the manager's documents.
    const QList<Document*> open = documents->documents();
    for (Document* document : open) {
        // Only the document's path is normalized here, so the caller must pass a normalized
        // absolute path for the two to match.
        if (document != nullptr && normalizedAbsolutePath(document->filePath()) == path
            && !windows->isDocumentOpenInEditor(document))
            documents->closeDocument(document);
    }
}

void DocumentUpkeep::invalidateExportCaches(const DocumentManager* documents)
{
    for (const Document* document : documents->documents()) {
        // A document may have no export cache, and is then skipped.
        if (document != nullptr && document->exportCache() != nullptr)
            document->exportCache()->invalidateAll();
    }
}
