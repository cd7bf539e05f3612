#pragma once

class DocumentManager;

// What the application does when it is about to quit: close every document, destroy the closed
// documents now (no later turn of the event loop will come) and wait for the capture teardown pool and
// the frame store's workers to finish.
namespace QuitCleanup {

void closeDocumentsAndWait(DocumentManager* documentManager);

}
