#pragma once

#include <QString>

class CaptureHistoryImageProvider;
class DocumentManager;
class WindowManager;

// What the open documents follow from the capture history and the settings.
namespace DocumentUpkeep {

// A saved capture was deleted from the history: its thumbnail is forgotten and each open document of
// that file closes unless the editor shows it. A close the documents refuse is not retried.
void captureDeleted(const QString& path, CaptureHistoryImageProvider* thumbnails, DocumentManager* documents,
                    const WindowManager* windows);

// Exports of every open document are made again, with or without transparency.
void invalidateExportCaches(const DocumentManager* documents);

}
