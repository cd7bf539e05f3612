#pragma once

#include "captureflowservices.h"
#include "documentwiring.h"

class Document;
class MediaImageProvider;
class SingleInstanceProtocolHandler;
class TextDetectionCache;

// The small handlers between the long-lived services and the window manager: documents loaded, failing
// to load, asked for, made current and closed (a closed document's heavy data is freed at once), the
// files and raise requests of later launches, and the platform's permission and capture outcomes.
class ShellEventHandlers
{
public:
    ShellEventHandlers(CaptureFlowServices services, MediaImageProvider* mediaImageProvider,
                       TextDetectionCache* textDetectionCache);

    // Documents loaded, failing to load and asked for; forwarded files and raise requests.
    void connectOpenRequests(SingleInstanceProtocolHandler* singleInstance) const;
    // Documents closed and made current.
    void connectDocumentChanges() const;
    void connectPlatformOutcomes() const;

    void documentLoaded(Document* document) const;
    void documentLoadError(const QString& message) const;
    void openRequested(const QString& filePath) const;
    void fileOpenRequested(const QString& filePath) const;
    void documentClosed(Document* document) const;
    void currentDocumentChanged() const;
    void captureError(const QString& error) const;

private:
    CaptureFlowServices m_services;
    DocumentWiring m_wiring;
    MediaImageProvider* m_mediaImageProvider = nullptr;
    TextDetectionCache* m_textDetectionCache = nullptr;
};
