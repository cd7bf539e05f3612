#pragma once

#include "captureflowservices.h"
#include "postcapturestep.h"

#include <QMetaObject>

#include <memory>

class Document;

// Connects each new document to the rest of the program as the document manager announces it: the
// capture image provider, its analytics events, the capture history once it is saved, the auto-close
// of a saved document nobody looks at, and the post-capture step, for the most recent document only.
class DocumentWiring
{
public:
    explicit DocumentWiring(CaptureFlowServices services);

    void wireCreatedDocument(Document* document) const;
    void connectDocumentAnalytics(Document* document) const;

private:
    void autoCloseSaved(Document* document) const;

    CaptureFlowServices m_services;
    PostCaptureStep m_postCaptureStep;
    // Shared by the copies of this wiring: the last document's showEditor connection.
    std::shared_ptr<QMetaObject::Connection> m_showEditorConnection = std::make_shared<QMetaObject::Connection>();
};
