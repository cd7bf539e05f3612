#pragma once

#include <QString>

class CrossPlatformManager;
class DocumentManager;
class QObject;
class QQmlApplicationEngine;
class QQmlEngine;
class QWindow;

// What the composition root does with the UI engine beyond setting context properties: loading the
// root UI files, handing the export service to the documents and preparing the capture overlay.
namespace UiEngineBinding {

// The root object that loading the file added to the engine, or null when it failed to load.
QObject* loadRootObject(QQmlApplicationEngine* engine, const QString& url);

// Hands the UI module's export manager to the document manager, so running exports count as busy.
// Silent when the export module has not been imported yet.
bool connectExportManager(QQmlEngine* engine, DocumentManager* documentManager);

// Gives the capture overlay its native window before its first show and the window behaviour it
// keeps whenever the platform re-creates that native window; queries the GPU limits once.
void prepareCaptureOverlay(QWindow* window, CrossPlatformManager* platform);

}
