#pragma once

#include "document.h"

// Holds the document's artboard sync guard for the lifetime of the scope, on every way out of it.
class ArtboardSyncGuard
{
public:
    explicit ArtboardSyncGuard(Document* document)
        : m_document(document)
    {
        m_document->setSuppressArtboardSync(true);
    }
    ~ArtboardSyncGuard() { m_document->setSuppressArtboardSync(false); }

private:
    Q_DISABLE_COPY_MOVE(ArtboardSyncGuard)
    Document* m_document;
};
